#!/usr/bin/env bash
# Builds and runs every test twice: with AddressSanitizer and UndefinedBehaviorSanitizer
# (asan preset), and optimized as the host program ships (optimized preset). Both must pass.
# Extra arguments go to ctest, for both builds (for example: -L board, -R Stamina).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
presets=(asan optimized)
for preset in "${presets[@]}"; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)"
done
failed=()
for preset in "${presets[@]}"; do
    echo "== tests: $preset build"
    ctest --preset "$preset" "$@" || failed+=("$preset")
done
if [[ ${#failed[@]} -ne 0 ]]; then
    echo "test.sh: tests failed in the ${failed[*]} build" >&2
    exit 1
fi

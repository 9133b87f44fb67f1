#!/usr/bin/env bash
# The main job: builds the release host program and runs it headless.
# Extra arguments go to the host program (see `bulamo --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/app/bulamo --assets assets "$@"

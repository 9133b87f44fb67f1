#!/usr/bin/env bash
# Builds the fuzz harnesses (fuzz preset: clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given seconds (default 60) or
# 1,000,000 inputs, whichever comes first, starting from its kept corpus (fuzz/corpus).
# Prints executions and coverage per harness. Inputs that crash or fail a check are saved
# under fuzz/found/<harness>/ (those already kept in fuzz/corpus are
# dropped, and so are those that do not fail again when replayed once, such as the empty
# input fork mode can leave behind); the corpus each run grows is kept in
# build/fuzz/corpus/ for the next run.
#   scripts/fuzz.sh [seconds] [harness...]
# FUZZ_JOBS=N runs N fuzzing processes per harness (default 1); the input count is shared.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
scripts/install-deps.sh clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

bin=build/fuzz/fuzz
harnesses=("$@")
if [[ ${#harnesses[@]} -eq 0 ]]; then
    for program in "$bin"/fuzz_*; do harnesses+=("${program##*/fuzz_}"); done
fi

# The harnesses write their saved files to a scratch folder: in memory where possible.
scratch=$(mktemp -d -p "$([[ -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$PWD/fuzz/ubsan.supp

# True when the harness fails again on the file alone, under the limits of the run.
reproduces() {
    local program=$1 file=$2
    ! "$program" -timeout=10 -rss_limit_mb=2048 "$file" >/dev/null 2>&1
}

# True when the file's bytes are already kept for the harness.
known() {
    local file=$1 harness=$2 kept
    for kept in fuzz/corpus/"$harness"/*; do
        [[ -f $kept ]] && cmp -s "$file" "$kept" && return 0
    done
    return 1
}

printf '%-18s %10s %8s %8s %8s %8s %s\n' harness executions cov features corpus crashes new
failed=0
for harness in "${harnesses[@]}"; do
    program=$bin/fuzz_$harness
    [[ -x $program ]] || { echo "no harness $harness" >&2; exit 1; }
    work=build/fuzz/corpus/$harness
    found=fuzz/found/$harness
    log=build/fuzz/logs/$harness.log
    mkdir -p "$work" "$found" "${log%/*}"
    # Fork mode goes on after a crash, so a known fault does not end the run.
    "$program" -fork="${FUZZ_JOBS:-1}" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -timeout=10 -rss_limit_mb=2048 \
        -max_total_time="$seconds" -runs=1000000 -artifact_prefix="$found/" \
        "$work" "fuzz/corpus/$harness" >"$log" 2>&1 || true

    # The last status line: "#<runs>: cov: C ft: F corp: K exec/s E oom/timeout/crash: a/b/c ...".
    stats=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1 || true)
    if [[ -z $stats ]]; then
        echo "$harness: no statistics, see $log" >&2
        failed=1
        continue
    fi
    read -r runs cov ft corp faults < <(sed -E \
        's/^#([0-9]+): cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+).*oom\/timeout\/crash: ([0-9]+\/[0-9]+\/[0-9]+).*/\1 \2 \3 \4 \5/' \
        <<<"$stats")
    new=()
    for file in "$found"/*; do
        [[ -f $file ]] || continue
        if known "$file" "$harness"; then
            rm -f "$file"
        elif ! reproduces "$program" "$file"; then
            echo "$harness: ${file##*/} does not fail when replayed; dropped" >&2
            rm -f "$file"
        else
            new+=("$file")
        fi
    done
    rmdir "$found" 2>/dev/null || true
    printf '%-18s %10s %8s %8s %8s %8s %s\n' "$harness" "$runs" "$cov" "$ft" "$corp" "$faults" "${new[*]:-}"
    [[ ${#new[@]} -eq 0 ]] || failed=1
done
rmdir fuzz/found 2>/dev/null || true
exit $failed

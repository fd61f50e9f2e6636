#!/usr/bin/env bash
# fuzz.sh [SECONDS] [name...]: builds the fuzz targets (scripts/build-fuzz.sh) and runs each for the
# given time (60 s unless said), with its grammar's dictionary. New inputs that reach new code are
# kept in tests/fuzz/corpus/<name>; an input that crashes, leaks or hangs is kept in
# tests/fuzz/regressions/<name> (replayed by the normal tests once fixed) and the script fails.
# A summary line per target (executions, coverage, corpus size) goes to build-fuzz/fuzz-<name>.log.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
dir="${ORVEL_FUZZ_BUILD:-$root/build-fuzz}"
names=("$@")
if [[ ${#names[@]} -eq 0 ]]; then
    for src in "$root"/tests/fuzz/*_fuzz.cpp; do
        names+=("$(basename "$src" _fuzz.cpp)")
    done
fi
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
"$root/scripts/build-fuzz.sh" "$dir" "${targets[@]}" || exit 1

failed=0
for n in "${names[@]}"; do
    corpus="$root/tests/fuzz/corpus/$n"
    crashes="$root/tests/fuzz/regressions/$n"
    mkdir -p "$corpus" "$crashes"
    dict=()
    [[ -f "$root/tests/fuzz/dict/$n.dict" ]] && dict=(-dict="$root/tests/fuzz/dict/$n.dict")
    log="$dir/fuzz-$n.log"
    # The new entries go to a scratch folder first and are then merged, so the kept corpus grows
    # only by inputs that add coverage.
    scratch="$(mktemp -d)"
    ASAN_OPTIONS=detect_leaks=1 QT_QPA_PLATFORM=offscreen "$dir/tests/fuzz_$n" "${dict[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$scratch" "$corpus" >"$log" 2>&1
    rc=$?
    QT_QPA_PLATFORM=offscreen "$dir/tests/fuzz_$n" -merge=1 "$corpus" "$scratch" >>"$log" 2>&1
    rm -rf "$scratch"
    execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)"
    cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1)"
    printf '%-14s %s executions, %s, %s corpus files, exit %s\n' "$n" "${execs:-?}" "${cov:-cov: ?}" \
        "$(find "$corpus" -type f | wc -l)" "$rc"
    [[ $rc -eq 0 ]] || failed=1
done
exit $failed

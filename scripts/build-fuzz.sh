#!/usr/bin/env bash
# build-fuzz.sh [build dir] [target...]: configures a clang build beside the normal one, whose
# libraries carry the fuzzer's coverage instrumentation and the address and undefined-behaviour
# sanitizers, and builds the libFuzzer targets (all of them unless named). Run one with e.g.
#   build-fuzz/tests/fuzz_sql -dict=tests/fuzz/dict/sql.dict -max_total_time=60 tests/fuzz/corpus/sql
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build-fuzz}"
shift || true
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
if [[ ! -f "$dir/build.ninja" ]]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DORVEL_BUILD_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    for src in "$root"/tests/fuzz/*_fuzz.cpp; do
        n="$(basename "$src" _fuzz.cpp)"
        targets+=("fuzz_$n")
    done
fi
cmake --build "$dir" -j "${ORVEL_JOBS:-2}" --target "${targets[@]}"

#!/usr/bin/env bash
# build-fuzz.sh [build dir]: configures a clang build beside the normal one and builds the libFuzzer
# target for the parameter string reader. Run it with e.g.
#   build-fuzz/tests/fuzz_param_string -max_total_time=60 tests/fuzz/corpus
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build-fuzz}"
if [[ ! -f "$dir/build.ninja" ]]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DORVEL_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$dir" -j "${ORVEL_JOBS:-2}" --target fuzz_param_string

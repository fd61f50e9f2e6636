#!/usr/bin/env bash
# build.sh <build dir> <build type> [cmake options...]: configures once with Ninja and ccache, then builds on two jobs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build}"
type="${2:-RelWithDebInfo}"
if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${@:3}" >/dev/null
fi
cmake --build "$dir" -j "${ORVEL_JOBS:-2}"

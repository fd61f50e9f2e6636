#!/usr/bin/env bash
# build.sh <build dir> <build type> [cmake options...]: configures with Ninja and ccache (a quick
# no-op when nothing changed), then builds on two jobs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build}"
type="${2:-RelWithDebInfo}"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${@:3}" >/dev/null
cmake --build "$dir" -j "${ORVEL_JOBS:-2}"

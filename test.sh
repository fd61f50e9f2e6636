#!/usr/bin/env bash
# Sets up (packages, build) and runs the whole test suite; non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" RelWithDebInfo
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${ORVEL_JOBS:-2}" "$@"

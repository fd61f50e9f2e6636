#!/usr/bin/env bash
# Sets up (packages, Release build) and starts Orvel Reports.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build-release" Release -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_BENCH=OFF
bin="$root/build-release/bin"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display: the window of orvel-reports needs one (try: xvfb-run ./run.sh)."
    echo "The program is built in $bin."
    exit 0
fi
exec "$bin/orvel-reports"

#!/usr/bin/env bash
# Makes the Debian package of Orvel Reports from a Release build: build-release/orvel-reports_*.deb.
# Install it with `sudo apt install ./build-release/orvel-reports_*.deb`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build-release" Release -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_BENCH=OFF
cd "$root/build-release"
cpack -G DEB
ls -1 "$root"/build-release/*.deb

#!/usr/bin/env bash
# package_test.sh BUILD_DIR: the Debian package made by cpack from the build (stripped, so the
# RelWithDebInfo build of the tests serves), its dependencies as dpkg-shlibdeps found them, its
# files unpacked into a throw-away root with dpkg -x and its programs run from there.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"

for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (dpkg-dev)"; exit 77; }
done
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$tmp"/package/*.deb)
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends (dpkg-shlibdeps and the Qt platform plugins): $depends"
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libsqlite3-0 libc6 qt6-qpa-plugins; do
    [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed"
done

root="$tmp/root"
dpkg -x "$deb" "$root"
for file in usr/bin/orvel-reports usr/bin/orvel-report-run usr/bin/orvel-demo-db \
    usr/share/applications/orvel-reports.desktop \
    usr/share/icons/hicolor/scalable/apps/orvel-reports.svg \
    usr/lib/systemd/user/orvel-reports-due.service usr/lib/systemd/user/orvel-reports-due.timer; do
    expect_file "$root/$file"
done
grep -qx 'ExecStart=/usr/bin/orvel-report-run --due --catch-up' \
    "$root/usr/lib/systemd/user/orvel-reports-due.service" || fail "the service's ExecStart"
if file "$root/usr/bin/orvel-report-run" | grep -q 'with debug_info'; then
    fail "the packaged programs keep their debug information"
fi
echo "unpacked with dpkg -x: $(cd "$root" && find . -type f | wc -l) files"
use_installed_tree "$root/usr/bin"

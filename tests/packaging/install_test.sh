#!/usr/bin/env bash
# install_test.sh BUILD_DIR SOURCE_DIR: `cmake --install` into a temporary prefix, then the
# installed programs on demo data with the installed library, the desktop entry, the man pages
# and the systemd units checked.
set -euo pipefail
build="$1"
source_dir="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"

prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
share="$prefix/share/orvel-reports"
for program in orvel-reports orvel-report-run orvel-demo-db; do
    [[ -x "$prefix/bin/$program" ]] || fail "missing $prefix/bin/$program"
done
samples=$(ls "$source_dir/resources/Reports/"*.xml | wc -l)
installed=$(ls "$share/Reports/"*.xml | wc -l)
[[ "$samples" -eq "$installed" ]] || fail "$installed of $samples sample reports installed"
if [[ -d "$source_dir/resources/locales" ]]; then
    ls "$share/locales/"*.lng >/dev/null 2>&1 || fail "no language files in $share/locales"
fi
if [[ -f "$build/bin/orvel-reports.pdf" ]]; then
    expect_file "$share/orvel-reports.pdf"
fi
expect_file "$prefix/share/icons/hicolor/scalable/apps/orvel-reports.svg"
desktop="$prefix/share/applications/orvel-reports.desktop"
expect_file "$desktop"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
    echo "desktop-file-validate accepts $desktop"
else
    echo "SKIPPED: desktop-file-validate is not installed (desktop-file-utils)"
fi
if command -v help2man >/dev/null; then
    for tool in orvel-report-run orvel-demo-db; do
        page="$prefix/share/man/man1/$tool.1.gz"
        expect_file "$page"
        zcat "$page" | grep -q '^\.SH OPTIONS' || fail "$page has no OPTIONS section"
    done
    echo "man pages: orvel-report-run(1), orvel-demo-db(1)"
fi

units="$prefix/lib/systemd/user"
expect_file "$units/orvel-reports-due.timer"
grep -qx "ExecStart=$prefix/bin/orvel-report-run --due --catch-up" \
    "$units/orvel-reports-due.service" || fail "the service does not run the installed runner"
grep -qx 'Persistent=true' "$units/orvel-reports-due.timer" || fail "the timer is not persistent"
if command -v systemd-analyze >/dev/null; then
    systemd-analyze verify --man=no "$units/orvel-reports-due.service" \
        "$units/orvel-reports-due.timer" || fail "systemd-analyze verify"
    echo "systemd-analyze verify accepts the units"
else
    echo "SKIPPED: systemd-analyze is not installed; the units were not verified"
fi

use_installed_tree "$prefix/bin"

# Without a user manager to reach, switching the schedule on says why and refuses.
code=0
message=$(as_fresh_user "$prefix/bin/orvel-report-run" --enable-schedule 2>&1) || code=$?
[[ $code -eq 2 ]] || fail "--enable-schedule without a user manager ended with $code"
[[ "$message" == *"systemd"* ]] || fail "--enable-schedule said: $message"
echo "--enable-schedule without a user session: $message"

# Shared by the packaging tests: a throw-away folder, a user of its own, checks that say what failed.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
expect_file() {
    [[ -f "$1" ]] || fail "missing $1"
}
# A fresh user: settings, data folder and schedule folder in the throw-away folder, and no session
# bus or user manager of the real user to reach.
as_fresh_user() {
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS \
        -u ORVEL_REPORTS_HOME HOME="$tmp/home" QT_QPA_PLATFORM=offscreen "$@"
}
# Runs the programs of a tree (<root>/bin) on demo data as that user: one report by its library
# name, then the due reports of 1 January 2024 into the schedule folder.
use_installed_tree() {
    local bin="$1"
    mkdir -p "$tmp/home"
    as_fresh_user "$bin/orvel-demo-db" --out "$tmp/data" --declarations 300 --seed 1 >/dev/null ||
        fail "orvel-demo-db"
    as_fresh_user "$bin/orvel-report-run" --data "$tmp/data" --today 2024-01-15 \
        --out "$tmp/payments.pdf" "Платежи за месяц" || fail "orvel-report-run of a library report"
    expect_file "$tmp/payments.pdf"
    expect_file "$tmp/home/.local/share/orvel-reports/Reports/Платежи за месяц.xml"
    echo "ran the installed orvel-report-run with the user's library copied from the samples"

    as_fresh_user "$bin/orvel-report-run" --data "$tmp/data" --due 2024-01-01 2>/dev/null ||
        fail "orvel-report-run --due"
    local day="$tmp/home/Отчеты OrvelPro/2024-01-01"
    expect_file "$day/orvel-reports-due 2024-01-01.done"
    local reports lines
    reports=$(ls "$tmp/home/.local/share/orvel-reports/Reports/"*.xml | wc -l)
    lines=$(grep -c ' rows | ' "$day/orvel-reports-due.log")
    [[ "$lines" -eq "$reports" ]] || fail "$lines log lines for $reports reports"
    echo "scheduled run of 2024-01-01: $lines reports into $day"
}

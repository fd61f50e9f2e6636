#!/usr/bin/env bash
# Sets up (packages, Release build) and starts Orvel Reports. Without a display it runs every
# sample report of the library on a demo declaration database instead and writes them to out/ as PDF.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build-release" Release -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_BENCH=OFF
bin="$root/build-release/bin"
# OrvelPro's data location is registered in its own settings (UserData); the window checks the
# data before it opens, so a machine without OrvelPro gets the demo data registered first.
orvelpro_registered() {
    local f
    for f in "${XDG_CONFIG_HOME:-$HOME/.config}/Kestrin/Orvelpro.conf" /etc/xdg/Kestrin/Orvelpro.conf; do
        [[ -f "$f" ]] && grep -q '^UserData=.' "$f" && return 0
    done
    return 1
}
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    if ! orvelpro_registered; then
        demo="$root/out/demo-data"
        echo "No OrvelPro data is registered for this user: writing the demo data to $demo and"
        echo "registering it as OrvelPro's data folder (orvel-demo-db --register)."
        "$bin/orvel-demo-db" --out "$demo" --declarations 1000 --seed 1 --register
    fi
    exec "$bin/orvel-reports"
fi

# The demo data spans three years from January 2022; the date periods of the samples' parameters
# ("last month", "last week", ...) count from a day inside it.
today="2024-01-15"
out="$root/out"
demo="$out/demo-data"
mkdir -p "$out"
echo "No display: the window of orvel-reports needs one (try: xvfb-run ./run.sh)."
if [[ ! -f "$demo/declarations.sqlite" ]]; then
    "$bin/orvel-demo-db" --out "$demo" --declarations 1000 --seed 1
fi
echo "Running the sample reports of $bin/Reports on the demo data (as of $today):"
failed=0
shopt -s nullglob
for definition in "$bin"/Reports/*.xml; do
    name="$(basename "$definition" .xml)"
    code=0
    ORVEL_REPORTS_HOME="$out" "$bin/orvel-report-run" --data "$demo" --today "$today" \
        --out "$out/$name.pdf" "$definition" || code=$?
    if [[ $code -eq 0 ]]; then
        echo "  $out/$name.pdf"
    else
        echo "  $name: orvel-report-run ended with exit code $code"
        failed=1
    fi
done
echo "The reports are in $out/ (the demo database in $demo)."
echo "Run one yourself: $bin/orvel-report-run --help"
exit $failed

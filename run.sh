#!/usr/bin/env bash
# Sets up (packages, Release build) and starts Orvel Reports. Without a display it runs every
# sample report of the library on a demo declaration database instead and writes them to out/ as PDF.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build-release" Release -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_BENCH=OFF
bin="$root/build-release/bin"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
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

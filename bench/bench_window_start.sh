#!/usr/bin/env bash
# From process start to the filled main window of orvel-reports (report list scanned, window shown
# and painted once), on a demo database of N declarations (default 20000) and a library of M
# report definitions (default 200: copies of the sample library). Splash and fade-in are left out
# (WithSplash off; the program ends once filled). Prints the program's own figure (milliseconds
# from main() to filled) and the wall time of the whole process, for several runs.
# Usage: bench/bench_window_start.sh [build dir] [declarations] [reports] [runs]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
count="${2:-20000}"
reports="${3:-200}"
runs="${4:-5}"
bin="$build/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A settings folder of its own: the demo data registered, no splash.
export XDG_CONFIG_HOME="$work/config"
export ORVEL_REPORTS_HOME="$work/home"
export ORVEL_REPORTS_INSTANCE="OrvelReportsBench-$$"
export ORVEL_REPORTS_MESSENGER=stderr
export ORVEL_REPORTS_EXIT_WHEN_FILLED=1
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME/Kestrin" "$ORVEL_REPORTS_HOME/Reports"
printf '[Settings]\nWithSplash=0\n' >"$XDG_CONFIG_HOME/Kestrin/OrvelReports.conf"
"$bin/orvel-demo-db" --out "$work/data" --declarations "$count" --seed 1 --register >/dev/null

# The library: the sample definitions copied round-robin under numbered names.
shopt -s nullglob
samples=("$root"/resources/Reports/*.xml)
for ((i = 0; i < reports; i++)); do
    src="${samples[$((i % ${#samples[@]}))]}"
    cp "$src" "$ORVEL_REPORTS_HOME/Reports/$(printf '%03d' "$i") $(basename "$src")"
done

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
fi
echo "orvel-reports start to filled window: $count declarations, $reports reports," \
    "platform ${QT_QPA_PLATFORM:-default}"
printf '%4s %12s %10s\n' run filled_ms wall_ms
for ((r = 1; r <= runs; r++)); do
    start=$(date +%s%N)
    out="$("$bin/orvel-reports")"
    end=$(date +%s%N)
    filled="$(sed -n 's/^filled //p' <<<"$out")"
    printf '%4d %12s %10d\n' "$r" "${filled:-?}" $(((end - start) / 1000000))
done

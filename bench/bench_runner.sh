#!/usr/bin/env bash
# Whole runs of the sample library through orvel-report-run on a demo database of N declarations
# (default 20000): for each report its rows, pages and the seconds of query, layout and PDF output,
# as the runner's --stats line reports them, and the wall time of the process.
# Usage: bench/bench_runner.sh [build dir] [declarations]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
count="${2:-20000}"
bin="$build/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/orvel-demo-db" --out "$work/data" --declarations "$count" --seed 1 >/dev/null
printf '%-36s %8s %8s %8s %6s %8s %8s %8s %8s\n' report master detail sub pages query layout output wall
for definition in "$root"/resources/Reports/*.xml; do
    name="$(basename "$definition" .xml)"
    start=$(date +%s.%N)
    stats="$(ORVEL_REPORTS_HOME="$work" "$bin/orvel-report-run" --data "$work/data" --today 2024-01-15 \
        --stats --out "$work/out.pdf" "$definition" 2>/dev/null)"
    end=$(date +%s.%N)
    python3 - "$name" "$stats" "$start" "$end" <<'PY'
import json, sys
name, stats, start, end = sys.argv[1], json.loads(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
r, s = stats["rows"], stats["seconds"]
print(f'{name[:36]:<36} {r["master"]:>8} {r["detail"]:>8} {r["subdetail"]:>8} {stats["pages"]:>6} '
      f'{s["query"]:>8.3f} {s["layout"]:>8.3f} {s["output"]:>8.3f} {end - start:>8.2f}')
PY
done

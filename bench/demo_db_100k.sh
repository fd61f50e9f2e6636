#!/usr/bin/env bash
# Times orvel-demo-db writing 100,000 declarations (the goal: under a minute).
#   bench/demo_db_100k.sh [build dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
start=$(date +%s.%N)
"$build/bin/orvel-demo-db" --out "$out" --declarations 100000 --seed 1
end=$(date +%s.%N)
printf 'orvel-demo-db, 100000 declarations: %.1f s wall, %s on disk\n' \
    "$(echo "$end - $start" | bc)" "$(du -h "$out/declarations.sqlite" | cut -f1)"

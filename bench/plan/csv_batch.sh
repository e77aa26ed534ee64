#!/usr/bin/env bash
# Times tylo-plan's batch and planning runs as whole processes, the way crews
# run them, and shows the batch's peak memory (it must stay flat: the rows
# stream through).
#   apt-get install -y hyperfine
#   bench/plan/csv_batch.sh [rows] [another tylo-plan to compare with]
# The default is 1,000,000 random sites (35 MB of CSV).
set -euo pipefail
cd "$(dirname "$0")/../.."
rows=${1:-1000000}
other=${2:-}
plan=build/bin/tylo-plan
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$rows" "$tmp/sites.csv" <<'PY'
import random, sys
n, path = int(sys.argv[1]), sys.argv[2]
random.seed(1)
with open(path, 'w') as c:
    c.write('year,latitude,longitude,height_km\n')
    for _ in range(n):
        lat, lon, h = random.uniform(-89.9, 89.9), random.uniform(-180, 180), random.uniform(0, 10)
        c.write(f'2026.5,{lat:.6f},{lon:.6f},{h:.4f}\n')
PY

echo "== field --csv, $rows rows"
commands=("$plan field --csv --model data/WMM.COF < $tmp/sites.csv > /dev/null 2>&1")
[ -n "$other" ] && commands+=("$other field --csv --model data/WMM.COF < $tmp/sites.csv > /dev/null 2>&1")
hyperfine -w 1 -r 5 "${commands[@]}"
for exe in $plan $other; do
  /usr/bin/time -f "$exe: peak memory %M KB, %U s user" "$exe" field --csv --model data/WMM.COF \
    < "$tmp/sites.csv" > /dev/null 2> >(tail -1 >&2)
done

echo "== plan, four headings"
hyperfine -N -w 5 -r 50 \
  "$plan plan --lon 11.6 --lat 48.1 --sensor Generic --heading 0 --heading 90 --heading 45 --heading 135 --json"

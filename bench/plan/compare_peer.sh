#!/usr/bin/env bash
# Times `tylo-plan field --csv` against GeographicLib's MagneticField on the
# same batch of random sites, and shows that both agree. GeographicLib is only
# a yardstick: it is not part of Tylo and nothing links it.
#   apt-get install -y geographiclib-tools hyperfine
#   bench/plan/compare_peer.sh [points] [peer model folder]
# The peer's model files (WMM2025 and WMMHR2025 in its own format) are not in
# this repository; pass the folder that holds wmm2025.wmm and wmmhr2025.wmm.
set -euo pipefail
cd "$(dirname "$0")/../.."
points=${1:-100000}
peer=${2:-../shared/data/peers/geographiclib}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$points" "$tmp" <<'PY'
import random, sys
n, tmp = int(sys.argv[1]), sys.argv[2]
random.seed(1)
with open(f'{tmp}/sites.csv', 'w') as c, open(f'{tmp}/sites.txt', 'w') as t:
    c.write('year,latitude,longitude,height_km\n')
    for _ in range(n):
        lat, lon, h = random.uniform(-89.9, 89.9), random.uniform(-180, 180), random.uniform(0, 10)
        c.write(f'2026.5,{lat:.6f},{lon:.6f},{h:.4f}\n')
        t.write(f'2026.5 {lat:.6f} {lon:.6f} {h * 1000:.1f}\n')
PY

for model in WMM:data/WMM.COF:wmm2025 WMMHR:tests/data/wmm/wmmhr/WMMHR.COF:wmmhr2025; do
  IFS=: read -r name cof peername <<<"$model"
  echo "== $name, $points sites"
  hyperfine -w 1 -r 5 \
    "build/bin/tylo-plan field --csv --model $cof < $tmp/sites.csv > $tmp/tylo.csv" \
    "MagneticField -n $peername -d $peer -p 6 < $tmp/sites.txt > $tmp/peer.txt"
  # Largest difference in total field (nT) between the two.
  paste -d' ' <(tail -n +2 "$tmp/tylo.csv" | cut -d, -f7) <(awk '{print $7}' "$tmp/peer.txt") |
    awk '{d = $1 - $2; if (d < 0) d = -d; if (d > m) m = d} END {printf "largest |dF| %.3g nT\n", m}'
done

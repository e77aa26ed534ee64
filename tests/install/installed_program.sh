#!/usr/bin/env bash
# The installed program, as a user gets it: installs the build into a scratch
# root (DESTDIR), runs the installed tylo-plan from another folder, starts the
# installed window until its dialog shows (on the X display of the test run),
# checks the manual, the desktop entry and the AppStream data, and builds the
# Debian package.
#
# Usage: installed_program.sh <build folder> <source folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)

fail() { echo "installed_program: $*" >&2; exit 1; }
for tool in xwininfo:x11-utils pdfinfo:poppler-utils desktop-file-validate:desktop-file-utils \
            update-mime-database:shared-mime-info appstreamcli:appstream dpkg-deb:dpkg \
            dpkg-shlibdeps:dpkg-dev cpack:cmake; do
    command -v "${tool%%:*}" >/dev/null || fail "needs ${tool%%:*} (Debian package ${tool#*:})"
done
[ -n "${DISPLAY:-}" ] || fail "needs an X display (run the tests under xvfb-run)"

scratch=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

echo "== install into a scratch root"
DESTDIR=$scratch/root cmake --install "$build" --prefix /usr >/dev/null
prefix=$scratch/root/usr
program=$prefix/lib/tylo
for f in tylo tylo-plan tylo-plan-gis WMM.COF WMMHR.COF solutions.ini a.htm tylo.pdf; do
    [ -f "$program/$f" ] || fail "the program folder lacks $f"
done

echo "== tylo-plan from another folder"
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
out=$("$prefix/bin/tylo-plan" solve --lon -81 --lat 46.5 --heading 90 --sensor Generic --year 2027.5 --json)
grep -q '"usable": 1' <<<"$out" || fail "tylo-plan solve gave: $out"
# A bare --model name that is not in the current folder is the one the
# program ships: the high-resolution model's official total field at 80 N.
out=$("$prefix/bin/tylo-plan" field --lon 0 --lat 80 --year 2025 --model WMMHR.COF 2>&1) ||
    fail "tylo-plan field --model WMMHR.COF from another folder failed: $out"
grep -q '55088\.3 nT' <<<"$out" || fail "tylo-plan field --model WMMHR.COF gave: $out"
# One of that name in the current folder comes first.
echo "not a model" >WMMHR.COF
err=$("$prefix/bin/tylo-plan" field --lon 0 --lat 80 --year 2025 --model WMMHR.COF 2>&1 >/dev/null) && code=0 || code=$?
[ "$code" = 1 ] && grep -q '^tylo-plan: cannot read the coefficient file WMMHR.COF: ' <<<"$err" ||
    fail "tylo-plan field with a WMMHR.COF in the current folder gave $code: $err"
rm WMMHR.COF
# plan --lines runs its GIS half beside the program, which names a missing
# file with the system's reason.
err=$("$prefix/bin/tylo-plan" plan --lines missing.gpkg --sensor Generic 2>&1 >/dev/null) && code=0 || code=$?
[ "$code" = 2 ] && [ "$err" = "tylo-plan: missing.gpkg: No such file or directory" ] ||
    fail "tylo-plan plan --lines gave $code: $err"
# The picture commands, where the build has them, run from the same launcher:
# the map of 2027.5 at its shipped size is the picture the window shows.
if [ -x "$build/bin/tylo-plan-draw" ]; then
    "$prefix/bin/tylo-plan" map --element inclination --year 2027.5 --out map.png
    "$build/bin/tylo_test_same_picture" map.png "$source/src/gui/res/maps/inclination.png" ||
        fail "tylo-plan map did not draw the inclination map"
fi

echo "== the window, started from another folder with a plan named from there"
mkdir "$scratch/shared" "$scratch/config"
cat >plan.geojson <<'PLAN'
{"type": "FeatureCollection", "features": [{"type": "Feature", "properties": {"name": "L1"},
 "geometry": {"type": "LineString", "coordinates": [[-81.0, 46.5], [-80.96, 46.5]]}}]}
PLAN
TYLO_SHARED_DATA_DIR=$scratch/shared XDG_CONFIG_HOME=$scratch/config "$prefix/bin/tylo" plan.geojson &
pid=$!
shown=
for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || fail "the installed tylo ended before its dialog showed"
    if xwininfo -root -tree | grep -q '"plan.geojson - Tylo": ("tylo"'; then shown=1; break; fi
    sleep 0.1
done
[ -n "$shown" ] || fail "the installed tylo showed no dialog with the plan open within 15 s"
# The launcher starts it in the program folder, where it reads WMM.COF, with
# the plan's name made absolute first.
[ "$(readlink "/proc/$pid/cwd")" = "$program" ] || fail "tylo runs in $(readlink "/proc/$pid/cwd")"
tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qx "$scratch/elsewhere/plan.geojson" ||
    fail "tylo was started with $(tr '\0' ' ' <"/proc/$pid/cmdline")"
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=

echo "== the manual, the desktop entry, the AppStream data"
pages=$(pdfinfo "$program/tylo.pdf" | sed -n 's/^Pages: *//p')
[ "${pages:-0}" -ge 5 ] || fail "the manual has ${pages:-no} pages"
desktop=$(ls "$prefix"/share/applications/*.desktop)
desktop-file-validate "$desktop"
grep -qx 'Exec=tylo %f' "$desktop" || fail "the desktop entry does not start the launcher with the file"
grep -q '^MimeType=.*application/geopackage+sqlite3;.*application/x-esri-shape;' "$desktop" ||
    fail "the desktop entry does not open GeoPackages and shapefiles"
# The MIME types it names that the system lacks come with the package, and
# the MIME database takes them: *.gpkg and *.shp get a type.
cp -r "$prefix/share/mime" "$scratch/mime"
XDG_DATA_DIRS=$scratch update-mime-database "$scratch/mime" 2>"$scratch/mime.err" && [ ! -s "$scratch/mime.err" ] ||
    fail "update-mime-database refuses the package's types: $(cat "$scratch/mime.err")"
for glob in 'application/geopackage+sqlite3:\*.gpkg' 'application/x-esri-shape:\*.shp'; do
    grep -q "$glob" "$scratch/mime/globs" || fail "the MIME database lacks $glob"
done
[ -f "$prefix/share/icons/hicolor/128x128/apps/tylo.png" ] || fail "no icon in the theme"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml >/dev/null

echo "== the Debian package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
deb=$(ls "$scratch"/package/tylo_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 fonts-liberation xdg-utils libgl1-mesa-dri; do
    grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/tylo ./usr/bin/tylo-plan ./usr/share/doc/tylo/tylo.pdf ./usr/share/tylo/WMM.COF \
         "./usr/lib/tylo/tylo.pdf -> ../../share/doc/tylo/tylo.pdf" "./usr/lib/tylo/WMM.COF -> ../../share/tylo/WMM.COF" \
         "./usr/lib/tylo/WMMHR.COF -> ../../share/tylo/WMMHR.COF"; do
    grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
dpkg-deb -I "$deb" postinst | grep -q 'install -d -m 2775 -o root -g tylo /var/lib/Brontel/tylo' ||
    fail "the package does not make the shared settings folder"
echo "installed program: ok"

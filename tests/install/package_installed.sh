#!/usr/bin/env bash
# The Debian package as a crew's machine gets it: builds it, installs it with
# apt-get (as root), checks the shared settings folder its maintainer script
# makes and the plan files' MIME types, starts the installed window with a
# plan file named from another folder on the X display of the test run,
# closes it as a user does (Escape), and checks the settings file it wrote
# there (the plan's centre and heading); then draws a map with the installed tylo-plan and compares it with
# the window's picture. Afterwards the machine is put back as it was: the
# package purged (unless it was installed before), the group and the shared
# settings file as they were.
#
# It changes the machine, so CMake adds it only with -DTYLO_TEST_PACKAGE_INSTALL=ON
# (scripts/test.sh, in CI); it refuses to run unless root.
#
# Usage: package_installed.sh <build folder> <source folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)

fail() { echo "package_installed: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "installs a package with apt-get: run it as root (or leave TYLO_TEST_PACKAGE_INSTALL off)"
for tool in apt-get:apt dpkg-query:dpkg xwininfo:x11-utils xdotool:xdotool cpack:cmake; do
    command -v "${tool%%:*}" >/dev/null || fail "needs ${tool%%:*} (Debian package ${tool#*:})"
done
[ -n "${DISPLAY:-}" ] || fail "needs an X display (run the tests under xvfb-run)"

shared=/var/lib/Brontel/tylo
settings=$shared/tylo.ini
scratch=$(mktemp -d)
pid=
installed_before=
dpkg-query -W -f='${Status}' tylo 2>/dev/null | grep -q "install ok installed" && installed_before=1
group_before=
getent group tylo >/dev/null && group_before=1
[ -e "$settings" ] && cp -p "$settings" "$scratch/tylo.ini.before"

cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    if [ -z "$installed_before" ]; then
        apt-get purge -y tylo >/dev/null 2>&1 || true
        [ -n "$group_before" ] || groupdel tylo 2>/dev/null || true
    fi
    if [ -e "$scratch/tylo.ini.before" ]; then
        mkdir -p "$shared" && cp -p "$scratch/tylo.ini.before" "$settings"
    elif [ -n "$installed_before" ]; then
        rm -f "$settings"
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

echo "== the package, installed with apt-get"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
deb=$(ls "$scratch"/package/tylo_*.deb)
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "apt-get could not install $deb"; }
dpkg-query -W -f='${Status}' tylo | grep -q "install ok installed" || fail "the package is not installed"
[ "$(stat -c '%U:%G %a' "$shared")" = "root:tylo 2775" ] ||
    fail "the shared settings folder is $(stat -c '%U:%G %a' "$shared"), not root:tylo 2775"

# dpkg's triggers gave *.gpkg and *.shp their types, which the desktop entry
# opens with Tylo.
for glob in 'application/geopackage+sqlite3:\*.gpkg' 'application/x-esri-shape:\*.shp'; do
    grep -q "$glob" /usr/share/mime/globs || fail "the system's MIME database lacks $glob"
done

echo "== the installed window, started with a plan and closed"
rm -f "$settings"
mkdir -p "$scratch/home" "$scratch/elsewhere"
cd "$scratch/elsewhere"
cat >plan.geojson <<'PLAN'
{"type": "FeatureCollection", "features": [{"type": "Feature", "properties": {"name": "L1"},
 "geometry": {"type": "LineString", "coordinates": [[-81.0, 46.5], [-80.96, 46.5]]}}]}
PLAN
HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config /usr/bin/tylo plan.geojson &
pid=$!
window=
for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || fail "the installed tylo ended before its dialog showed"
    window=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "plan.geojson - Tylo": ("tylo".*/\1/p' | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "the installed tylo showed no dialog with the plan open within 15 s"
# Escape ends the dialog as Close does: the program saves its inputs and ends.
xdotool windowfocus --sync "$window" key Escape
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the installed tylo did not end on Escape"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the installed tylo ended with status $status"

echo "== the settings file it wrote"
[ -f "$settings" ] || fail "no $settings after the window closed"
[ ! -e "$scratch/home/.config/tylo.ini" ] || fail "root's settings went to the user's folder, not $shared"
[ "$(stat -c '%U:%G %a' "$settings")" = "root:tylo 664" ] ||
    fail "$settings is $(stat -c '%U:%G %a' "$settings"), not root:tylo 664 (shared by the group)"
expected=$'[SURVEY PARAMETERS]\nHEADING=90.00\nLONGITUDE=80.98W\nLATITUDE=46.50N\n[SENSOR PARAMETERS]\nTYPE=0\nROTATION=0.00\nTILT=90.00\n[OPENGL]\nDRAW TYPE=0'
[ "$(cat "$settings")" = "$expected" ] || fail "$settings holds: $(cat "$settings")"

echo "== a map from the installed tylo-plan"
/usr/bin/tylo-plan map --element declination --year 2027.5 --out "$scratch/map.png"
"$build/bin/tylo_test_same_picture" "$scratch/map.png" "$source/src/gui/res/maps/declination.png" ||
    fail "the installed tylo-plan did not draw the declination map"
echo "package installed: ok"

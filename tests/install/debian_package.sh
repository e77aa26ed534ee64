#!/usr/bin/env bash
# The Debian package as a distribution's reviewer judges it, made with cpack
# from this optimised build:
#  - lintian finds no error, warning or information (the hardening tags
#    included); an override carries its reason on the line before it;
#  - the copyright file names every third-party work the package holds:
#    repository files it installs as they are, files the shipped programs and
#    documents were built from, headers of other packages compiled into the
#    programs (those of packages that ship no shared library: header-only or
#    static code), fonts embedded in its PDF files; and no paragraph names
#    nothing of that;
#  - every date the package carries (--version, the manual pages, the
#    AppStream release, the changelog, the manual's PDF, the files' times) is
#    the release's from CHANGELOG.md, and the changelog holds every entry;
#  - packed again under another time zone, locale and umask, the package
#    holds the same bytes.
#
# Usage: debian_package.sh <build folder> <source folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)

fail() { echo "debian_package: $*" >&2; failed=1; }
for tool in lintian:lintian dpkg-deb:dpkg ar:binutils cpack:cmake ninja:ninja-build pdffonts:poppler-utils \
            pdfinfo:poppler-utils fc-list:fontconfig appstreamcli:appstream \
            desktop-file-validate:desktop-file-utils; do
    command -v "${tool%%:*}" >/dev/null ||
        { echo "debian_package: needs ${tool%%:*} (Debian package ${tool#*:})" >&2; exit 1; }
done
[ -f "$build/build.ninja" ] || { echo "debian_package: needs a Ninja build" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

echo "== the package, made twice"
pack() { # folder, then environment settings for cpack
    local folder=$1
    shift
    (env "$@" cpack -G DEB --config "$build/CPackConfig.cmake" -B "$folder" >"$scratch/cpack.log" 2>&1) ||
        { cat "$scratch/cpack.log" >&2; exit 1; }
    ls "$folder"/tylo_*.deb
}
deb=$(pack "$scratch/one" -u SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8)
again=$( (umask 0077 && pack "$scratch/two" -u SOURCE_DATE_EPOCH TZ=Pacific/Kiritimati LC_ALL=de_DE.UTF-8))
[ -n "$deb" ] && [ -n "$again" ] || exit 1
# The same members with the same bytes (the archive's own headers keep the
# umask of whoever packed, which dpkg does not read).
[ "$(ar t "$deb")" = "$(ar t "$again")" ] || fail "packed twice, the package has other members"
for member in $(ar t "$deb"); do
    if ! cmp -s <(ar p "$deb" "$member") <(ar p "$again" "$member"); then
        fail "packed twice, the package's $member differs"
        diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again") >&2 || true
    fi
done
root=$scratch/root
dpkg-deb -x "$deb" "$root"

echo "== lintian"
LC_ALL=C.UTF-8 lintian --display-info --pedantic --show-overrides "$deb" >"$scratch/lintian" 2>/dev/null || true
while read -r line; do
    case $line in
        [EWI]:*) fail "lintian: $line" ;;
        P:*) echo "lintian, pedantic: $line" ;;
    esac
done <"$scratch/lintian"
overrides=$root/usr/share/lintian/overrides/tylo
if [ -f "$overrides" ]; then
    awk '!/^#/ && NF && prev !~ /^#/ { print "an override without its reason: " $0; bad = 1 }
         { prev = $0 } END { exit bad }' "$overrides" >&2 || failed=1
fi
desktop-file-validate "$root"/usr/share/applications/*.desktop || failed=1
appstreamcli validate --pedantic --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$scratch/appstream" ||
    { cat "$scratch/appstream" >&2; failed=1; }

echo "== the copyright file against what the package holds"
copyright=$root/usr/share/doc/tylo/copyright
[ -f "$copyright" ] || { echo "debian_package: no copyright file" >&2; exit 1; }
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
# One line per Files paragraph: its number and its patterns. The catch-all
# "*" (Tylo's own) names no third-party work.
awk 'BEGIN { RS = ""; FS = "\n" }
     /^Files:/ { n++; line = $1; sub(/^Files: */, "", line)
                 for (i = 2; i <= NF && $i ~ /^ /; i++) line = line " " $i
                 print n, line }' "$copyright" >"$scratch/paragraphs"
# Every Files paragraph has Copyright and License, and each licence it names
# has its text, in the paragraph or in a License paragraph of its own.
awk 'BEGIN { RS = ""; FS = "\n" }
     /^Files:/ { files++
                 if ($0 !~ /\nCopyright:/) print "a Files paragraph without Copyright: " $1
                 if (!match($0, /\nLicense: [^\n]*/)) { print "a Files paragraph without License: " $1; next }
                 name = substr($0, RSTART + 10, RLENGTH - 10)
                 rest = substr($0, RSTART + RLENGTH)
                 if (rest !~ /^\n /) { n = split(name, parts, / and | or /); for (i = 1; i <= n; i++) wanted[parts[i]] = $1 } }
     /^License:/ { name = $1; sub(/^License: */, "", name); if (NF > 1) texts[name] = 1 }
     END { for (name in wanted) if (!(name in texts)) print "no text of the licence \"" name "\" (" wanted[name] ")" }' \
    "$copyright" >"$scratch/licences"
while read -r line; do fail "$line"; done <"$scratch/licences"

# What the package holds of others, as paths: repository paths relative to
# the source folder, other files absolute.
: >"$scratch/reached"
reached() { printf '%s\n' "$@" >>"$scratch/reached"; }
is_elf() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }

# Repository files the package installs as they are (outside packaging/,
# whose files are the installation's own).
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source" ls-files --cached --others --exclude-standard
else
    (cd "$source" && find . -type f ! -path './build*' ! -path './.git/*' | sed 's|^\./||')
fi | grep -v '^packaging/' | (cd "$source" && xargs -d '\n' sha256sum) >"$scratch/repository.sha256"
find "$root" -type f -print0 | xargs -0 sha256sum >"$scratch/package.sha256"
while read -r sum file; do
    matches=$(awk -v sum="$sum" '$1 == sum { print $2 }' "$scratch/repository.sha256")
    if [ -n "$matches" ]; then reached "$(paste -sd' ' <<<"$matches")"; fi
done <"$scratch/package.sha256"

# The build's outputs the package holds: the programs (by name in bin/) and
# the files of the build that ninja makes with the same bytes.
(cd "$build" && ninja -t targets all) | sed 's/: .*//' | sort -u >"$scratch/targets"
outputs=()
while read -r sum file; do
    if is_elf "$file"; then
        name=$(basename "$file")
        [ -f "$build/bin/$name" ] || fail "no program $name in the build for the package's $file"
        outputs+=("bin/$name")
        continue
    fi
    size=$(stat -c %s "$file")
    while read -r candidate; do
        if grep -qxF "$candidate" "$scratch/targets" &&
            [ "$(stat -c %s "$build/$candidate")" = "$size" ] &&
            [ "$(sha256sum <"$build/$candidate" | cut -d' ' -f1)" = "$sum" ]; then
            outputs+=("$candidate")
            break
        fi
    done < <(cd "$build" && find . -type f -size "${size}c" ! -path './_CPack_Packages/*' | sed 's|^\./||')
done <"$scratch/package.sha256"
# Their inputs, all the way down: repository data and files of other
# packages (executables and shared libraries aside: tools of the build and
# libraries linked dynamically).
(cd "$build" && ninja -t inputs "${outputs[@]}") >"$scratch/inputs"
while read -r input; do
    case $input in
        "$source"/data/*) reached "${input#"$source"/}" ;;
        "$build"/* | "$source"/*) ;;
        /*) if [[ $input != *.so && $input != *.so.* ]] && ! is_elf "$input"; then reached "$input"; fi ;;
    esac
done <"$scratch/inputs"

# The objects linked into the programs, through the static libraries of the
# build, and the headers from other packages they include. A package that
# ships a shared library is linked to it; one that ships none is compiled in.
# linux-libc-dev holds the kernel's interface definitions, which the C
# library's headers include.
objects() { # a link's output, relative to the build folder
    (cd "$build" && ninja -t query "$1") | awk '/^  input:/ { on = 1; next } /^  outputs:/ { on = 0 }
        on && $1 != "||" { print ($1 == "|" ? $2 : $1) }' | while read -r input; do
        case $input in
            *.o) echo "$input" ;;
            /*) ;;
            *.a) objects "$input" ;;
        esac
    done
}
for output in "${outputs[@]}"; do
    if [[ $output == bin/* ]]; then objects "$output"; fi
done | sort -u >"$scratch/objects"
(cd "$build" && xargs -a "$scratch/objects" ninja -t deps) | awk '/^    \// { print $1 }' |
    grep -v -e "^$source/" -e "^$build/" | sort -u >"$scratch/headers" || true
# dpkg -S answers "package[:arch][, package...]: /path"; diversions aside.
xargs -a "$scratch/headers" dpkg -S 2>/dev/null | grep -v '^diversion' >"$scratch/owners" || true
declare -A links=()
while IFS= read -r line; do
    owner=${line%%: /*}
    owner=${owner%%,*}
    owner=${owner%%:*}
    header=/${line#*: /}
    if [ -z "${links[$owner]+set}" ]; then
        links[$owner]=$(dpkg -L "$owner" | grep -c '\.so$' || true)
    fi
    if [ "${links[$owner]}" = 0 ] && [ "$owner" != linux-libc-dev ]; then reached "$header"; fi
done <"$scratch/owners"
# Headers no package owns (a library installed by hand) are compiled in too.
comm -23 "$scratch/headers" <(sed 's|^[^/]*: /|/|' "$scratch/owners" | sort -u) >>"$scratch/reached"

# Fonts embedded in the package's PDF files, by their files.
while read -r pdf; do
    while read -r font; do
        file=$(fc-list --format '%{file}\n' ":postscriptname=${font#*+}" | head -n 1)
        [ -n "$file" ] || { fail "no file of the font $font embedded in $pdf"; continue; }
        reached "$file"
    done < <(pdffonts "$pdf" | awk 'NR > 2 && $(NF-4) == "yes" { print $1 }')
done < <(find "$root" -type f -name '*.pdf')

# Each reached work in a paragraph of its own; each paragraph names some.
named_by() { # path: the numbers of the paragraphs whose patterns match it
    local path=$1 number patterns pattern
    while read -r number patterns; do
        for pattern in $patterns; do
            # DEP-5's * and ? match any characters, "/" included, as here.
            # shellcheck disable=SC2053
            if [[ $pattern != '*' && $path == $pattern ]]; then
                echo "$number"
                break
            fi
        done
    done <"$scratch/paragraphs"
    return 0
}
set -f
: >"$scratch/used"
while read -r alternatives; do
    found=
    for path in $alternatives; do
        numbers=$(named_by "$path")
        if [ -n "$numbers" ]; then
            found=1
            echo "$numbers" >>"$scratch/used"
        fi
    done
    [ -n "$found" ] || fail "the copyright file does not name ${alternatives// / or }"
done < <(sort -u "$scratch/reached")
while read -r number patterns; do
    [ "$patterns" = '*' ] && continue
    grep -qx "$number" "$scratch/used" || fail "the copyright paragraph Files: $patterns names nothing the package holds"
done <"$scratch/paragraphs"
set +f

echo "== the release's dates"
heading=$(grep -m 1 -E '^## [0-9]' "$source/CHANGELOG.md")
version=$(sed -E 's/^## ([^ ]+) .*/\1/' <<<"$heading")
date=$(sed -E 's/.*\(([0-9-]+)\)$/\1/' <<<"$heading")
[[ $date =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || { echo "debian_package: no release date in CHANGELOG.md" >&2; exit 1; }
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
for program in tylo tylo-plan; do
    said=$(env -u DISPLAY "$root/usr/lib/tylo/$program" --version)
    [ "$said" = "$program $version ($date)" ] || fail "$program --version says \"$said\""
done
for page in "$root"/usr/share/man/man1/*.1.gz; do
    zcat "$page" | grep -q "^\.TH [^ ]* 1 \"$date\" \"Tylo $version\"" || fail "$(basename "$page") is not dated $date"
done
grep -q "<release version=\"$version\" date=\"$date\"" "$root"/usr/share/metainfo/*.metainfo.xml ||
    fail "the AppStream release is not $version of $date"
changelog=$(zcat "$root/usr/share/doc/tylo/changelog.gz")
[ "$(head -n 1 <<<"$changelog")" = "tylo ($version) unstable; urgency=medium" ] ||
    fail "the changelog begins \"$(head -n 1 <<<"$changelog")\""
grep -m 1 '^ -- ' <<<"$changelog" | grep -q "  $(LC_ALL=C date -u -d "$date" '+%a, %d %b %Y') 00:00:00 +0000$" ||
    fail "the changelog's newest entry is not dated $date"
[ "$(grep -c '^tylo (' <<<"$changelog")" = "$(grep -c '^## ' "$source/CHANGELOG.md")" ] ||
    fail "the changelog does not hold every entry of CHANGELOG.md"
pdfinfo -isodates "$root/usr/share/doc/tylo/tylo.pdf" | grep -q "^CreationDate: *${date}T00:00:00" ||
    fail "the manual's PDF is not dated $date"
times=$(TZ=UTC dpkg-deb -c "$deb" | awk '{ print $4, $5 }' | sort -u)
[ "$times" = "$date 00:00" ] || fail "the package's file times are not $date 00:00: $(head -n 3 <<<"$times")"

[ "$failed" = 0 ] || exit 1
echo "debian package: ok"

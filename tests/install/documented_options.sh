#!/usr/bin/env bash
# Whatever the programs' --help lists is documented and completed: every
# command and option of tylo-plan (read from the --help of the program and of
# each of its commands, so commands added later are checked too) has its
# place in tylo-plan(1) and is offered by the bash completion, with the
# values of options that take one of a list and file names for options that
# take a file; every option of tylo --help is in tylo(1). The manual pages
# render without a warning.
#
# Usage: documented_options.sh <build folder> <source folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
bin=$build/bin
pages=$build/packaging/man
completion=$source/packaging/tylo-plan.bash-completion

command -v man >/dev/null || { echo "documented_options: needs man (Debian package man-db)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "documented_options: $*" >&2; failed=1; }

# A manual page rendered as text into a file, checked to render without a
# warning.
render() {
    local page=$1 text=$2
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$text" 2>"$scratch/warnings" ||
        fail "man cannot render $page"
    if [ -s "$scratch/warnings" ]; then
        fail "$page renders with warnings: $(cat "$scratch/warnings")"
    fi
}

# The lines of one section (NAME, SYNOPSIS, OPTIONS, ...) of a rendered page.
section() { awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name) ; next } inside'; }

# Whether a section of a rendered page has an item (a tagged paragraph)
# that begins with word: "       --lon DEG", "       field".
has_item() { grep -qE "^       $(sed 's/[.[\*^$]/\\&/g' <<<"$2")( |$)" <<<"$1"; }

# The completions bash offers for a command line whose last word is being
# typed, one a line, from the completion's own function (run in the folder
# of the first argument, for file names).
complete_line() {
    local folder=$1
    shift
    (cd "$folder" && bash -c '
        source "$1"; shift
        fn=$(complete -p tylo-plan | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        COMPREPLY=()
        "$fn" tylo-plan "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@")
}
offers() { grep -qxF -- "$1" <<<"$2"; }

# tylo-plan: its usage's synopsis lines ("  tylo-plan NAME ..." and their
# indented continuations) give each command's options; the whole text gives
# every option.
usage=$("$bin/tylo-plan" --help)
commands=$(sed -n 's/^  tylo-plan \([a-z][a-z-]*\).*/\1/p' <<<"$usage" | sort -u)
[ -n "$commands" ] || fail "tylo-plan --help lists no command"
synopsis() { # command, help text: the synopsis lines of that command
    awk -v command="$1" '
        /^  tylo-plan / { current = $2; if (current == command) print; next }
        /^    / { if (current == command) print; next }
        { current = "" }' <<<"$2"
}
options_in() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }

render "$pages/tylo-plan.1" "$scratch/tylo-plan.txt"
page=$(cat "$scratch/tylo-plan.txt")
page_synopsis=$(section SYNOPSIS <<<"$page")
page_commands=$(section COMMANDS <<<"$page")
page_options=$(section OPTIONS <<<"$page")
all_options=$(options_in <<<"$usage")
global=$(grep -E '^  tylo-plan --' <<<"$usage" | options_in)
top=$(complete_line "$scratch" tylo-plan "")
top_options=$(complete_line "$scratch" tylo-plan --)

for command in $commands; do
    help=$("$bin/tylo-plan" "$command" --help) || fail "tylo-plan $command --help failed"
    all_options+=$'\n'$(options_in <<<"$help")
    grep -qE "tylo-plan $command( |$)" <<<"$page_synopsis" || fail "tylo-plan(1)'s synopsis lacks $command"
    has_item "$page_commands" "$command" || fail "tylo-plan(1)'s COMMANDS lack $command"
    offers "$command" "$top" || fail "the completion does not offer the command $command"

    lines=$(synopsis "$command" "$help")
    offered=$(complete_line "$scratch" tylo-plan "$command" --)
    for option in $(options_in <<<"$lines"); do
        offers "$option" "$offered" || fail "the completion does not offer $option after $command"
        # What the synopsis writes after the option: a list of values
        # (Generic|Orlan) or a file (FILE, FILE.png|FILE.pdf).
        value=$(grep -oE -- "$option [^ ]+" <<<"$lines" | head -n 1 | cut -d' ' -f2 | tr -d '[]' || true)
        if [[ $value == FILE* ]]; then
            touch "$scratch/survey-lines.csv"
            offers survey-lines.csv "$(complete_line "$scratch" tylo-plan "$command" "$option" surv)" ||
                fail "the completion offers no file names after $command $option"
        elif [[ $value == *"|"* ]]; then
            values=$(complete_line "$scratch" tylo-plan "$command" "$option" "")
            for v in ${value//|/ }; do
                offers "$v" "$values" || fail "the completion does not offer $v after $command $option"
            done
        fi
    done
done
for option in $global; do
    offers "$option" "$top_options" || fail "the completion does not offer $option first"
done
for option in $(sort -u <<<"$all_options"); do
    has_item "$page_options" "$option" || fail "tylo-plan(1)'s OPTIONS lack $option"
done

# tylo: its options, answered without a display.
tylo_usage=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$bin/tylo" --help)
tylo_options=$(options_in <<<"$tylo_usage")
[ -n "$tylo_options" ] || fail "tylo --help lists no option"
render "$pages/tylo.1" "$scratch/tylo.txt"
tylo_page=$(cat "$scratch/tylo.txt")
for option in $tylo_options; do
    has_item "$(section OPTIONS <<<"$tylo_page")" "$option" || fail "tylo(1)'s OPTIONS lack $option"
done

[ "$failed" = 0 ] || exit 1
echo "documented options: ok"

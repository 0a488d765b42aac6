#!/usr/bin/env bash
# Shows each program its example over the accessibility bus on a private X
# server, on a plain desktop and under KDE's Breeze Dark (read by the
# toolkit's KDE theme from ~/.config/kdeglobals), and counts the ink in each
# value field and dbmconv's clock; then opens each box on both (peakcalc's
# warning, dbmconv's dBm warning and About box) and measures its mean grey
# and its text's ink. Fails where the dark desktop shows a field on another
# colour, with under three quarters of the light one's ink or too little to
# read; where a box does not follow its desktop or its text is too faint to
# read; and where a control is not found by its accessible name.
#   tools/desktop/dark-desktop-check.sh [--update-docs] PEAKCALC DBMCONV
# --update-docs copies the screenshots into docs/ as
# <program>-light-desktop.png, <program>-dark-desktop.png and, of each box on
# the dark desktop, <program>-<warning or about>-dark-desktop.png.
set -euo pipefail
# shellcheck source=tools/lib/packages.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/packages.sh"
# shellcheck source=tools/lib/ink.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/ink.sh"

update_docs=false
[ "${1:-}" = --update-docs ] && { update_docs=true; shift; }
[ $# -eq 2 ] || fail "usage: tools/desktop/dark-desktop-check.sh [--update-docs] PEAKCALC DBMCONV"
peakcalc="$1" dbmconv="$2"

# Fewer pixels than this in a field holding digits, or in a box's text,
# cannot be read; a text cursor alone is about 15.
MinInk=40
# A box is dark below this mean grey and light above the other: Breeze Dark's
# boxes measure about 60, a light desktop's about 225, and a box drawn in
# neither scheme's colours lands between.
DarkBoxGrey=96
LightBoxGrey=160

# shellcheck source=tools/lib/accessible-desktop.sh
. "$project_root/tools/lib/accessible-desktop.sh"
mkdir -p "$scratch/light" "$scratch/dark/.config"
cp "$project_root/tests/support/dark_desktop.kdeglobals" "$scratch/dark/.config/kdeglobals"

# A field's rounded frame leaves the window's colour in its outermost pixels
# at the corners: no digit's ink, so each rectangle is taken this far in.
Edge=1

# on_desktop light|dark PROGRAM: the command that starts PROGRAM there, in
# the array `command`.
on_desktop() {
    local desktop=(HOME="$scratch/light")
    [ "$1" = light ] || desktop=(HOME="$scratch/dark" XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5)
    command=(env -u XDG_CONFIG_HOME -u XDG_CURRENT_DESKTOP -u KDE_SESSION_VERSION "${desktop[@]}" "$2")
}

# shoot PROGRAM SCHEME MEASURED...: the window after the example as
# $scratch/<program>-SCHEME.png, each MEASURED's rectangle in `rects`.
shoot() {
    local program=$1 scheme=$2 command i x y w h
    shift 2
    on_desktop "$scheme" "$program"
    example_picture "$scratch/${program##*/}-$scheme.png" "${program##*/}" "$@" -- "${command[@]}"
    for i in "${!rects[@]}"; do
        read -r x y w h <<<"${rects[i]}"
        rects[i]="$((x + Edge)) $((y + Edge)) $((w - 2 * Edge)) $((h - 2 * Edge))"
    done
}

failed=0
# check PROGRAM [MEASURED...]: the example's fields and the controls named
# MEASURED look alike on a light and a dark desktop.
check() {
    local program=$1 name=${1##*/} light dark light_rects i l d lg dg
    local -n inputs="${name}_inputs" answer="${name}_answer"
    local measured=()
    for ((i = 0; i < ${#inputs[@]}; i += 2)); do measured+=("${inputs[i]}"); done
    measured+=("${answer[0]}" "${@:2}")
    light="$scratch/$name-light.png" dark="$scratch/$name-dark.png"
    shoot "$program" light "${measured[@]}"
    light_rects=("${rects[@]}")
    shoot "$program" dark "${measured[@]}"
    for i in "${!measured[@]}"; do
        # shellcheck disable=SC2086 # each rectangle is four numbers
        l=$(ink "$light" ${light_rects[i]}) d=$(ink "$dark" ${rects[i]})
        # shellcheck disable=SC2086
        lg=$(ground "$light" ${light_rects[i]}) dg=$(ground "$dark" ${rects[i]})
        echo "$name ${measured[i]}: ink $l light, $d dark; ground $lg light, $dg dark"
        if [ "$d" -lt "$MinInk" ] || ! same_look "$l" "$d" "$lg" "$dg"; then
            echo "FAIL: $name ${measured[i]} does not look as on a light desktop" >&2
            failed=1
        fi
    done
    if $update_docs; then
        cp "$light" "$project_root/docs/$name-light-desktop.png"
        cp "$dark" "$project_root/docs/$name-dark-desktop.png"
    fi
}

# check_box PATH BOX KEY: the box that the key KEY opens in a fresh window of
# PATH follows each desktop, its text readable. (Not `program`, which names
# the running process in tools/lib/accessible-desktop.sh.)
check_box() {
    local path=$1 box=$2 key=$3 name=${1##*/} scheme shot command grey text x y w h
    for scheme in light dark; do
        shot="$scratch/$name-$box-$scheme.png"
        on_desktop "$scheme" "$path"
        box_picture "$shot" press "$key" -- "${command[@]}"
        read -r x y w h <<<"${rects[0]}"
        grey=$(mean_grey "$shot") text=$(ink_on "$shot" "$(corner "$shot")" "$x" "$y" "$w" "$h")
        echo "$name $box box on the $scheme desktop: mean grey $grey, text ink $text"
        if [ "$text" -lt "$MinInk" ] \
            || { [ "$scheme" = dark ] && [ "$grey" -ge "$DarkBoxGrey" ]; } \
            || { [ "$scheme" = light ] && [ "$grey" -le "$LightBoxGrey" ]; }; then
            echo "FAIL: $name's $box box does not follow the $scheme desktop" >&2
            failed=1
        fi
    done
    if $update_docs; then
        cp "$shot" "$project_root/docs/$name-$box-dark-desktop.png"
    fi
}

check "$peakcalc"
# The clock label's accessible name is the time it shows: it is found as the
# one label in the group named 时钟.
check "$dbmconv" "时钟>label"
# With nothing typed, each convert key warns.
check_box "$peakcalc" warning "$peakcalc_key"
check_box "$dbmconv" warning "$dbmconv_key"
check_box "$dbmconv" about "$dbmconv_logo"
exit "$failed"

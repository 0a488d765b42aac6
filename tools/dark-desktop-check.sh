#!/usr/bin/env bash
# Starts each program on a private virtual X server twice, on a plain desktop
# and under a KDE desktop's Breeze Dark colour scheme (read by the toolkit's
# own KDE theme from ~/.config/kdeglobals), shows it its example
# (tools/examples.sh) over the accessibility bus, and counts the ink in each
# value field and dbmconv's clock: the pixels well off the colour around the
# digits, inside the rectangle the bus gives for the control. Fails where the
# dark desktop shows them on another colour, with less than three quarters of
# the light one's ink, or with too little to read; and where a control it
# uses is not found by its accessible name.
#   tools/dark-desktop-check.sh [--update-docs] PEAKCALC DBMCONV
# --update-docs copies each program's two screenshots into docs/ as
# <program>-light-desktop.png and <program>-dark-desktop.png.
set -euo pipefail
# shellcheck source=tools/packages.sh
. "$(dirname "${BASH_SOURCE[0]}")/packages.sh"
# shellcheck source=tools/ink.sh
. "$(dirname "${BASH_SOURCE[0]}")/ink.sh"
root="$project_root"

update_docs=false
[ "${1:-}" = --update-docs ] && { update_docs=true; shift; }
[ $# -eq 2 ] || fail "usage: tools/dark-desktop-check.sh [--update-docs] PEAKCALC DBMCONV"
peakcalc="$1" dbmconv="$2"

# Fewer pixels than this in a field holding digits cannot be read; a text
# cursor alone is about 15.
MinInk=40

# shellcheck source=tools/accessible_desktop.sh
. "$root/tools/accessible_desktop.sh"
mkdir -p "$scratch/light" "$scratch/dark/.config"
cp "$root/tests/support/dark_desktop.kdeglobals" "$scratch/dark/.config/kdeglobals"

# A field's rounded frame leaves the window's colour in its outermost pixels
# at the corners: no digit's ink, so each rectangle is taken this far in.
Edge=1

# shoot PROGRAM SCHEME MEASURED...: the window after the example, as the
# picture $scratch/<program>-SCHEME.png, and inside each control named
# MEASURED its rectangle in the array `rects`.
shoot() {
    local program=$1 scheme=$2 desktop=(HOME="$scratch/light") i x y w h
    shift 2
    [ "$scheme" = light ] || desktop=(HOME="$scratch/dark" XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5)
    example_picture "$scratch/${program##*/}-$scheme.png" "${program##*/}" "$@" -- \
        env -u XDG_CONFIG_HOME -u XDG_CURRENT_DESKTOP -u KDE_SESSION_VERSION "${desktop[@]}" "$program"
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
        # Readable digits, about as many as on the light desktop, on the same
        # ground.
        if [ "$d" -lt "$MinInk" ] || ! same_look "$l" "$d" "$lg" "$dg"; then
            echo "FAIL: $name ${measured[i]} does not look as on a light desktop" >&2
            failed=1
        fi
    done
    if $update_docs; then
        cp "$light" "$root/docs/$name-light-desktop.png"
        cp "$dark" "$root/docs/$name-dark-desktop.png"
    fi
}

check "$peakcalc"
# The clock label's accessible name is the time it shows: it is found as the
# one label in the group named 时钟.
check "$dbmconv" "时钟>label"
exit "$failed"

#!/usr/bin/env bash
# Starts each program on a private virtual X server twice, on a plain desktop
# and under a KDE desktop's Breeze Dark colour scheme (read by the toolkit's
# own KDE theme from ~/.config/kdeglobals), types the usual example, converts
# it, and counts the ink in each value field and dbmconv's clock: the pixels
# well off the colour around the digits. Fails where the dark desktop shows
# them on another colour, with less than three quarters of the light one's
# ink, or with too little to read.
#   tools/dark-desktop-check.sh [--update-docs] PEAKCALC DBMCONV
# --update-docs copies each program's two screenshots into docs/ as
# <program>-light-desktop.png and <program>-dark-desktop.png. Needs xvfb,
# xdotool and imagemagick (installed when missing).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/tools/packages.sh"
. "$root/tools/ink.sh"
. "$root/tools/click_positions.sh"
. "$root/tools/window_driving.sh"

update_docs=false
[ "${1:-}" = --update-docs ] && { update_docs=true; shift; }
[ $# -eq 2 ] || fail "usage: tools/dark-desktop-check.sh [--update-docs] PEAKCALC DBMCONV"
peakcalc="$1" dbmconv="$2"
need_packages xvfb xdotool imagemagick

# Fewer pixels than this in a field holding digits cannot be read; a text
# cursor alone is about 15.
MinInk=40

scratch="$(mktemp -d)"
. "$root/tools/private-x-server.sh"
trap 'kill $private_x_server 2>/dev/null || true; rm -rf "$scratch"' EXIT

mkdir -p "$scratch/light" "$scratch/dark/.config"
cat >"$scratch/dark/.config/kdeglobals" <<'KDE'
[Colors:View]
BackgroundNormal=27,30,32
ForegroundNormal=252,252,252

[Colors:Window]
BackgroundNormal=42,46,50
ForegroundNormal=252,252,252

[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
KDE

# shoot PROGRAM SCHEME EXAMPLE: the window after the example, as a picture.
shoot() {
    local shot desktop=(HOME="$scratch/light")
    shot="$scratch/$(basename "$1")-$2.png"
    [ "$2" = light ] || desktop=(HOME="$scratch/dark" XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5)
    window_picture "$shot" "$3" \
        env -u XDG_CONFIG_HOME -u XDG_CURRENT_DESKTOP -u KDE_SESSION_VERSION "${desktop[@]}" "$1"
    echo "$shot"
}

# Values of several digits each, so that no field's ink is a lone digit's.
peakcalc_example() { # 10 ns, 20 kHz, 5.5 mW average: 27.5 W peak
    click_type "$1" $pulse_width_at 10
    click_type "$1" $repet_freq_at 20
    click_type "$1" $avg_power_at 5.5
    click_type "$1" $convert_key_at # the key takes the focus, so no cursor blinks
}

dbmconv_example() { # 12.34 dBm: 17.140 mW
    click_type "$1" $dbm_display_at 12.34
    click_type "$1" $dbm_to_mw_key_at
}

failed=0
check() { # program example name:x,y,w,h...
    local program=$1 example=$2 light dark
    shift 2
    light=$(shoot "$program" light "$example")
    dark=$(shoot "$program" dark "$example")
    local area name rect l d lg dg
    for area in "$@"; do
        name=${area%%:*}
        IFS=, read -r -a rect <<<"${area#*:}"
        l=$(ink "$light" "${rect[@]}") d=$(ink "$dark" "${rect[@]}")
        lg=$(ground "$light" "${rect[@]}") dg=$(ground "$dark" "${rect[@]}")
        echo "$(basename "$program") $name: ink $l light, $d dark; ground $lg light, $dg dark"
        # Readable digits, about as many as on the light desktop, on the same
        # ground.
        if [ "$d" -lt "$MinInk" ] || ! same_look "$l" "$d" "$lg" "$dg"; then
            echo "FAIL: $(basename "$program") $name does not look as on a light desktop" >&2
            failed=1
        fi
    done
    if $update_docs; then
        cp "$light" "$root/docs/$(basename "$program")-light-desktop.png"
        cp "$dark" "$root/docs/$(basename "$program")-dark-desktop.png"
    fi
}

# The rectangles are the form's fields within their frames, and dbmconv's
# clock label inside its group.
check "$peakcalc" peakcalc_example pluse_width:154,54,103,33 repet_freq:154,124,103,33 \
    avg_power:154,274,103,33 peak_power:154,444,103,33
check "$dbmconv" dbmconv_example dbmDisplay:93,140,102,31 mwDisplay:94,180,101,31 \
    time:90,240,131,21
exit "$failed"

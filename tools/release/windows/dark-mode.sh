#!/usr/bin/env bash
# Both installed programs under Windows' dark mode (AppsUseLightTheme 0),
# started with -platform windows:darkmode=2 (the default in later Qt): each
# window keeps the same ink on the same ground in each value field and
# dbmconv's clock as in light mode. Then each box as a user meets it there
# (the warnings for a press with nothing typed, dbmconv's About box): Qt 6.4
# gives a program Windows' dark palette only when asked, and its
# windowsvista style draws in the system's light theme whatever the palette,
# so the boxes stay light, as Windows' own do; each is pictured
# (windows-<program>-<box>-dark.png) and must be light with its text on it.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-programs.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-programs.sh"

wine_quietly reg add "$personalize" /v AppsUseLightTheme /t REG_DWORD /d 0 /f || fail "could not set Wine's dark mode"
wineserver -w

# --- The windows ---------------------------------------------------------------
expect_as_light() { # program light-shot dark-shot "name x y w h"...
    local program="$1" light="$2" dark="$3" area rect l d lg dg
    shift 3
    for area in "$@"; do
        read -r -a rect <<<"$area"
        l=$(ink "$light" "${rect[@]:1}" 2>/dev/null || echo 0) d=$(ink "$dark" "${rect[@]:1}")
        lg=$(ground "$light" "${rect[@]:1}" 2>/dev/null || true) dg=$(ground "$dark" "${rect[@]:1}")
        # No light-mode ink (or no light-mode screenshot): nothing to compare with.
        if [ "${l:-0}" -gt 0 ] && [ "$d" -gt 0 ] && same_look "$l" "$d" "$lg" "$dg"; then
            pass "$program in dark mode, ${rect[0]}: ink $d ($l in light mode) on $dg"
        else
            fail_check "$program in dark mode, ${rect[0]}: ink $d on $dg, in light mode $l on $lg"
        fi
    done
}
declare -A also_measured=([peakcalc]="" [dbmconv]=time)
for name in peakcalc dbmconv; do
    shot="$shots/windows-$name-dark.png"
    if ! start_windows_program "$name" -platform windows:darkmode=2; then
        fail_check "$name.exe in dark mode mapped no window (see $logs/$name.log)"
    elif show_example "$name" "windows-$name-dark.png"; then
        # shellcheck disable=SC2086 # none or one widget's name
        mapfile -t fields < <(areas "$name" ${also_measured[$name]})
        expect_as_light "$name" "$shots/windows-$name.png" "$shot" "${fields[@]}"
    else
        fail_check "$name in dark mode: the example's digits did not stand still in every value field (see $shot)"
    fi
    end_programs
done

# --- The boxes ---------------------------------------------------------------
# A box is light above this mean grey (tools/desktop/dark-desktop-check.sh
# measures a light desktop's boxes at about 225), and its text, icon and
# button make at least this many pixels of ink on its ground: a text cursor
# alone is about 15.
LightBoxGrey=160
MinInk=40
# expect_light_box PROGRAM BOX KEY TITLE: from the program's first field, Tab
# on to KEY and Return, with nothing typed; the box titled TITLE that opens
# is light, its text on it.
expect_light_box() {
    local program="$1" box="$2" to="$3" window_title="$4" first tabs window shot grey text
    shot="$shots/windows-$program-$box-dark.png"
    first="$(form_fields "${form[$program]}" | head -n1)"
    tabs="$(form_tabs "${form[$program]}" "$first" "$to")" \
        || { fail_check "no Tab stop $first or $to in ${form[$program]}"; return; }
    if ! start_windows_program "$program"; then
        fail_check "$program.exe in dark mode mapped no window (see $logs/$program.log)"
        return
    fi
    timeout 10 xdotool windowfocus --sync "$program_window" || true
    press_tab "$tabs"
    xdotool key Return
    if ! window="$(visible_window 20 --name "$window_title")"; then
        fail_check "$program in dark mode: $to opened no box titled $window_title"
    elif ! steady_picture "$shot" "$window"; then
        fail_check "$program's $box box in dark mode did not hold still (see $shot)"
    else
        grey=$(mean_grey "$shot")
        text=$(ink_on "$shot" "$(corner "$shot")" 0 0 "$(identify -format %w "$shot")" "$(identify -format %h "$shot")")
        if [ "$grey" -gt "$LightBoxGrey" ] && [ "$text" -ge "$MinInk" ]; then
            pass "$program's $box box in dark mode: light as Windows' own boxes, mean grey $grey, ink $text (windows-$program-$box-dark.png)"
        else
            fail_check "$program's $box box in dark mode: mean grey $grey, ink $text (see $shot)"
        fi
    fi
    end_programs
}
expect_light_box peakcalc warning "${key[peakcalc]}" '^错误$'
expect_light_box dbmconv warning "${key[dbmconv]}" '^错误$'
expect_light_box dbmconv about "$logo_button" "$about_title"

wine_quietly reg add "$personalize" /v AppsUseLightTheme /t REG_DWORD /d 1 /f || fail "could not set Wine's light mode again"
wineserver -w
step_end

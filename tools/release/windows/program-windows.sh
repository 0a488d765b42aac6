#!/usr/bin/env bash
# Each installed program started under Wine and its window mapped under its
# title; its example (tools/lib/examples.sh) typed in and the answer
# pictured (windows-<program>.png); each value field's digits whole inside
# it and as tall as the field's font draws them; on dbmconv, the logo
# showing through its button and the About box opened from it with Tab and
# Return.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-programs.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-programs.sh"

# A field's digits as tall as the field's font draws them on Linux (9 rows at
# 9 points; Wine's default size is 8 points, so one row less), whole inside it.
LinuxDigitRows=9
expect_whole_digits() { # shot program "name x y w h"...
    local shot="$1" program="$2" area rect top rows
    shift 2
    for area in "$@"; do
        read -r -a rect <<<"$area"
        read -r top rows < <(ink_rows "$shot" "${rect[@]:1}")
        if [ "$rows" -ge $((LinuxDigitRows - 1)) ] && [ "$top" -gt 0 ] \
            && [ $((top + rows)) -lt "${rect[4]}" ]; then
            pass "$program ${rect[0]}: digits $rows rows tall, from row $top"
        else
            fail_check "$program ${rect[0]}: digits $rows rows tall from row $top, on Linux $LinuxDigitRows"
        fi
    done
}

# Inside the logo button: the round logo, not a plain box over it.
expect_logo_through_button() { # shot
    local x y w h spread
    read -r x y w h < <(form_rect "${form[dbmconv]}" "$logo_button" "$LogoInset")
    spread="$(convert "$1" -crop "${w}x$h+$x+$y" +repage \
                -colorspace Gray -format '%[fx:standard_deviation > 0.1]' info: 2>/dev/null)"
    if [ "$spread" = 1 ]; then
        pass "the logo shows through its button"
    else
        fail_check "the logo button hides the logo"
    fi
}

expect_about_box_from_logo() {
    local tabs
    tabs="$(form_tabs "${form[dbmconv]}" "${key[dbmconv]}" "$logo_button")" \
        || { fail_check "no Tab stop ${key[dbmconv]} or $logo_button in ${form[dbmconv]}"; return; }
    press_tab "$tabs"
    xdotool key Return
    if visible_window 20 --name "$about_title" >/dev/null; then
        pass "the logo opens the About box"
    else
        fail_check "the logo opened no About box"
    fi
}

rm -f "$logs"/{peakcalc,dbmconv}.log
for name in peakcalc dbmconv; do
    if ! start_windows_program "$name"; then
        fail_check "$name.exe mapped no window titled ${title[$name]} (see $logs/$name.log)"
    else
        pass "$name.exe maps its window ${title[$name]}"
        shot="$shots/windows-$name.png"
        if show_example "$name" "windows-$name.png"; then
            pass "screenshot windows-$name.png"
            mapfile -t fields < <(areas "$name")
            expect_whole_digits "$shot" "$name" "${fields[@]}"
            if [ "$name" = dbmconv ]; then
                expect_logo_through_button "$shot"
                expect_about_box_from_logo
            fi
        else
            fail_check "$name: the example's digits did not stand still in every value field (see $shot)"
        fi
    fi
    end_programs
done
step_end

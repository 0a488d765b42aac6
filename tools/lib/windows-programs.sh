# shellcheck shell=bash
# shellcheck disable=SC2034 # the names it sets are for the sourcing step
# Sourced by the Windows release's steps that drive the installed programs'
# windows under Wine (program-windows.sh, dark-mode.sh): started, typed into
# from the keyboard and pictured, every rectangle and Tab read from the form
# files.
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/windows-proof.sh"
# shellcheck source=tools/lib/window-driving.sh
. "$project_root/tools/lib/window-driving.sh"
# shellcheck source=tools/lib/form-geometry.sh
. "$project_root/tools/lib/form-geometry.sh"
# shellcheck source=tools/lib/examples.sh
. "$project_root/tools/lib/examples.sh"
# shellcheck source=tools/lib/ink.sh
. "$project_root/tools/lib/ink.sh"

# Each program's window title, form, and the key its example ends with.
declare -A title=([peakcalc]=峰值功率计算 [dbmconv]=光功率转换器)
declare -A form=([peakcalc]="$project_root/peakcalc/peak_form.ui.in" [dbmconv]="$project_root/dbmconv/form_new.ui")
declare -A key=([peakcalc]=pushButton [dbmconv]=dbmtomw)
# How far inside a value field's edges its digits are measured: peakcalc's
# fields have a styled frame (3 pixels, 4 on the left when focused), which
# would count as ink; dbmconv's have none.
declare -A inset=([peakcalc]=4 [dbmconv]=0)
# dbmconv's logo button, and how far inside its edges the logo shows through.
logo_button=pushButton LogoInset=4
about_title="^关于$vendor\$"

# Where docs/windows.md says the pictures are.
shots="$build/screenshots"
mkdir -p "$shots"

# areas PROGRAM [WIDGET...]: "NAME X Y W H" for each of the program's value
# fields, inside its frame, then for each WIDGET, whole.
areas() {
    local name
    for name in $(form_fields "${form[$1]}"); do
        echo "$name $(form_rect "${form[$1]}" "$name" "${inset[$1]}")"
    done
    for name in "${@:2}"; do
        echo "$name $(form_rect "${form[$1]}" "$name")"
    done
}

# start_windows_program NAME [ARGUMENT...]: an installed program, once its
# window maps: program_pid and program_window. Its output goes to the logs'
# NAME.log, with the windows mapped instead when its own is not.
start_windows_program() {
    local name="$1" log="$logs/$1.log"
    echo "== wine $name.exe ${*:2}" >>"$log"
    (cd "$progdir/bin" && exec wine "$name.exe" "${@:2}") </dev/null >>"$log" 2>&1 &
    program_pid=$!
    # Ended by Wine, not by this shell, which need not report it.
    disown "$program_pid"
    program_window="$(visible_window 60 --name "^${title[$name]}\$")" && return 0
    { echo "== no window titled ${title[$name]}; mapped:"; xwininfo -root -tree; } >>"$log" 2>&1
    return 1
}

# Every program of the prefix ended, and the one started last waited for,
# so that none of its windows is taken for the next one's.
program_gone() { ! kill -0 "$program_pid" 2>/dev/null; }
end_programs() {
    wineserver -k 2>/dev/null || true
    wait_until 30 program_gone || fail_check "a program still ran 30 s after Wine was told to end"
}

# press_tab N
press_tab() {
    local i
    for ((i = 0; i < $1; i++)); do xdotool key Tab; done
}

# type_example PROGRAM: the example typed as a user without a mouse does:
# its values into the first fields, Tab between them, then Tab on to the key
# and Return. The key keeps the focus, so no cursor blinks in a field that is
# measured.
type_example() {
    local -n example="${1}_inputs"
    local fields last tabs i
    mapfile -t fields < <(form_fields "${form[$1]}")
    # Name and value by turns: the last value goes into this field.
    last="${fields[${#example[@]} / 2 - 1]}"
    tabs="$(form_tabs "${form[$1]}" "$last" "${key[$1]}")" || return 1
    # Wine activates a window that takes the X input focus, and the toolkit
    # then gives the first field the focus.
    timeout 10 xdotool windowfocus --sync "$program_window" || return 1
    for ((i = 1; i < ${#example[@]}; i += 2)); do
        ((i == 1)) || xdotool key Tab
        xdotool type --delay 50 "${example[i]}"
    done
    press_tab "$tabs"
    xdotool key Return
}

# answered_picture OUTPUT AREA...: the window held still in OUTPUT, with ink
# in every AREA.
answered_picture() {
    local output="$1" area rect
    shift
    steady_picture "$output" "$program_window" || return 1
    for area in "$@"; do
        read -r -a rect <<<"$area"
        [ "$(ink "$output" "${rect[@]:1}")" -gt 0 ] || return 1
    done
}

# show_example PROGRAM PICTURE: the window with the example's answer as
# PICTURE in the screenshots' folder; fails when the digits do not stand in
# every value field within 20 s (the last picture taken is kept then).
show_example() {
    local fields
    mapfile -t fields < <(areas "$1")
    rm -f "$shots/$2"
    type_example "$1" && wait_until 20 answered_picture "$shots/$2" "${fields[@]}"
}

#!/usr/bin/env bash
# Proves under Wine what only the Windows release can show: the window suites
# on Windows' C runtime and platform, a silent install with its Start-menu
# shortcuts and its entry in Apps & Features, each installed program mapping
# its window, the example typed into it with its digits whole and at their
# size, the logo showing through its button and opening the About box, a
# screenshot of each (build/windows/screenshots/), each window as light in
# Windows' dark mode, and a silent uninstall that leaves nothing behind.
# Builds first (tools/windows/build.sh). Ends with "N passed, N failed"; exits
# non-zero on any failure.
#   tools/windows/check.sh                 the proof
#   tools/windows/check.sh --update-docs   and the screenshots into docs/
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../packages.sh"
root="$project_root"
. "$root/tools/window_driving.sh"
. "$root/tools/form_geometry.sh"
. "$root/tools/examples.sh"
. "$root/tools/ink.sh"

case "${1:-}" in
    "") update_docs=false ;;
    --update-docs) update_docs=true ;;
    *) fail "unknown option '$1' (use: --update-docs)" ;;
esac

need_packages_for whole

built="$("$root/tools/windows/build.sh")" || fail "the Windows build failed (see above)"
installer="$(sed -n 'x;$p' <<<"$built")"
qt_prefix="$("$root/tools/windows/build.sh" qt | tail -n1)"
build="$root/build/windows"

# The tests labelled windows_proof (WINDOWS_PROOF in tests/*/CMakeLists.txt):
# the number routines', the Return key's and the field reading both windows
# share, both computations' and both windows'.
mapfile -t tests < <(ctest --test-dir "$build" -N -L windows_proof | sed -n 's/^ *Test *#[0-9]*: //p')
((${#tests[@]})) || fail "no test in $build is labelled windows_proof"
cmake --build "$build" --target "${tests[@]}" >"$build.tests.log" 2>&1 \
    || fail "building the tests for Windows failed (see $build.tests.log)"

passed=0
failed=0
pass() { echo "PASS: $*"; passed=$((passed + 1)); }
flunk() { echo "FAIL: $*"; failed=$((failed + 1)); }

# wait_until SECONDS COMMAND...: runs COMMAND until it succeeds; fails when it
# has not within SECONDS.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# A fresh Wine prefix and a private X server, both gone when this ends.
scratch="$(mktemp -d)"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEARCH=win64
# Wine's server makes its socket's folder under TMPDIR and leaves it there.
export TMPDIR="$scratch"
# No Mono or Gecko download prompts: the programs need neither. No menu
# entries or icons for the installed shortcuts in this machine's own desktop:
# they would outlive the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Nor Mesa's shader cache, which Wine's drawing would leave in ~/.cache.
export MESA_SHADER_CACHE_DISABLE=true
. "$root/tools/private_x_server.sh"
trap 'wineserver -k 2>/dev/null; stop_private_x_server; rm -rf "$scratch"' EXIT

if ! { wineboot -i >"$build.wineboot.log" 2>&1 && wineserver -w; }; then
    fail "Wine cannot start a prefix in $WINEPREFIX (see $build.wineboot.log)"
fi
winpath() { winepath -w "$1" 2>/dev/null; }
# Windows has the faces the forms name; the fresh prefix has not, and would
# draw them in a tiny fallback. Wine maps them onto this machine's CJK font.
# So too the default face Wine gives a program (Tahoma, "MS Shell Dlg"),
# which dbmconv's display fields keep: Windows gives a complete one (Segoe UI,
# or Microsoft YaHei UI on Chinese Windows), Wine's own Tahoma draws the
# digits a few pixels tall.
for face in "Microsoft YaHei" "Microsoft YaHei UI" Tahoma "MS Shell Dlg" "MS Shell Dlg 2"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ \
        /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1 || fail "could not set Wine's font replacements"
done
wineserver -w

# --- The tests, cross-built, on Windows' C runtime ----------------------------
mingw_dirs=()
for dll in libstdc++-6.dll libwinpthread-1.dll; do
    mingw_dirs+=("$(winpath "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")")
done
# Qt finds its plugins beside its DLLs (../plugins). The window tests run on
# the windows platform with its own style, as a user sees them (their own
# default would be offscreen, which this Qt leaves out). Wine hands a
# program none of the QT_* variables of its caller, so the platform is set
# in the prefix's user environment, for the tests alone.
WINEPATH="$(winpath "$qt_prefix/bin");${mingw_dirs[0]};${mingw_dirs[1]}"
export WINEPATH
wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /t REG_SZ /d windows /f >/dev/null 2>&1 \
    || fail "could not set the tests' platform in Wine's environment"
wineserver -w
for t in "${tests[@]}"; do
    exe="$(find "$build" -maxdepth 3 -name "$t.exe" -print -quit)"
    [ -n "$exe" ] || { flunk "$t.exe was not built"; continue; }
    # Qt Test writes its report to a file: Wine's console output is unreliable.
    log="$build.$t.log"
    rm -f "$log"
    if (cd "$(dirname "$exe")" && timeout 300 wine "$exe" -o "$(winpath "$log"),txt" >/dev/null 2>&1); then
        pass "$t under Wine ($(grep -m1 '^Totals' "$log"))"
    else
        flunk "$t under Wine: $(grep -m1 '^FAIL' "$log" || echo "no report, see $log")"
    fi
done
unset WINEPATH
wine reg delete 'HKCU\Environment' /v QT_QPA_PLATFORM /f >/dev/null 2>&1 \
    || fail "could not take the tests' platform out of Wine's environment"
wineserver -w

# --- Silent install -----------------------------------------------------------
progdir="$WINEPREFIX/drive_c/Program Files/laser-calculators"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/激光计算器"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\laser-calculators'
timeout 300 wine "$installer" /S >"$build.install.log" 2>&1; wineserver -w
if [ -f "$progdir/bin/peakcalc.exe" ] && [ -f "$progdir/bin/dbmconv.exe" ]; then
    pass "silent install into Program Files"
else
    flunk "silent install: no programs in $progdir/bin (see $build.install.log)"
fi
if [ -f "$menu/峰值功率计算.lnk" ] && [ -f "$menu/光功率转换器.lnk" ]; then
    pass "Start-menu shortcuts 峰值功率计算 and 光功率转换器"
else
    flunk "Start-menu shortcuts missing: $(find "$menu" -mindepth 1 -printf '%f ' 2>&1)"
fi
if wine reg query "$uninstall_key" /v UninstallString 2>/dev/null | grep -qi 'Uninstall.exe'; then
    pass "uninstaller registered in Apps & Features"
else
    flunk "no uninstaller registered under $uninstall_key"
fi

# --- The installed programs, in their windows ---------------------------------
# Each program's window title and form, and the key its example ends with, as
# the programs' interface names them.
declare -A title=([peakcalc]=峰值功率计算 [dbmconv]=光功率转换器)
declare -A form=([peakcalc]="$root/peakcalc/peak_form.ui.in" [dbmconv]="$root/dbmconv/form_new.ui")
declare -A key=([peakcalc]=pushButton [dbmconv]=dbmtomw)
# How far inside a value field's edges its digits are measured: peakcalc's
# fields have a styled frame (3 pixels, 4 on the left when focused), which
# would count as ink; dbmconv's have none.
declare -A inset=([peakcalc]=4 [dbmconv]=0)
# dbmconv's logo button, and how far inside its edges the logo shows through.
logo_button=pushButton LogoInset=4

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

# start_program NAME [ARGUMENT...]: starts an installed program and waits for
# its window; sets program_pid and program_window, and fails when the window
# does not map. The program's output goes to build/windows.NAME.log, with the
# windows that were mapped instead when its own is not.
rm -f "$build".{peakcalc,dbmconv}.log
start_program() {
    local name="$1" log="$build.$1.log"
    echo "== wine $name.exe ${*:2}" >>"$log"
    (cd "$progdir/bin" && exec wine "$name.exe" "${@:2}") </dev/null >>"$log" 2>&1 &
    program_pid=$!
    # Ended by Wine, not by this shell, which need not report it.
    disown "$program_pid"
    program_window="$(visible_window 60 --name "^${title[$name]}\$")" && return 0
    { echo "== no window titled ${title[$name]}; mapped:"; xwininfo -root -tree; } >>"$log" 2>&1
    return 1
}

# Ends every program of the prefix and waits until the one started last is
# gone, its windows with it, so that none is taken for the next one's.
program_gone() { ! kill -0 "$program_pid" 2>/dev/null; }
end_programs() {
    wineserver -k 2>/dev/null
    wait_until 30 program_gone || flunk "a program still ran 30 s after Wine was told to end"
}

# press_tab N: moves the focus N controls on.
press_tab() {
    local i
    for ((i = 0; i < $1; i++)); do xdotool key Tab; done
}

# type_example PROGRAM: types the example (tools/examples.sh) into the
# program's window as a user without a mouse does: its values into the first
# fields, Tab between them, then Tab on to the key and Return, which presses
# it. The key keeps the focus, so no cursor blinks in a field that is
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

# answered_picture OUTPUT AREA...: the program's window held still in the
# picture OUTPUT, with ink in every AREA.
answered_picture() {
    local output="$1" area rect
    shift
    steady_picture "$output" "$program_window" || return 1
    for area in "$@"; do
        read -r -a rect <<<"$area"
        [ "$(ink "$output" "${rect[@]:1}")" -gt 0 ] || return 1
    done
}

# show_example PROGRAM PICTURE: types the example into the program's window
# and keeps its picture with the answer as PICTURE in build/windows/
# screenshots; fails when the digits do not stand in every value field within
# 20 seconds (the last picture taken is kept then).
shots="$build/screenshots"
mkdir -p "$shots"
show_example() {
    local fields
    mapfile -t fields < <(areas "$1")
    rm -f "$shots/$2"
    type_example "$1" && wait_until 20 answered_picture "$shots/$2" "${fields[@]}"
}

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
            flunk "$program ${rect[0]}: digits $rows rows tall from row $top, on Linux $LinuxDigitRows"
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
        flunk "the logo button hides the logo"
    fi
}

# From the key the example pressed on to the logo button, and Return on it.
expect_about_box_from_logo() {
    local tabs
    tabs="$(form_tabs "${form[dbmconv]}" "${key[dbmconv]}" "$logo_button")" \
        || { flunk "no Tab stop ${key[dbmconv]} or $logo_button in ${form[dbmconv]}"; return; }
    press_tab "$tabs"
    xdotool key Return
    if visible_window 20 --name "^关于$(vendor_detail VENDOR_NAME)\$" >/dev/null; then
        pass "the logo opens the About box"
    else
        flunk "the logo opened no About box"
    fi
}

for name in peakcalc dbmconv; do
    if ! start_program "$name"; then
        flunk "$name.exe mapped no window titled ${title[$name]} (see $build.$name.log)"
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
            flunk "$name: the example's digits did not stand still in every value field (see $shot)"
        fi
    fi
    end_programs
done

# --- Under Windows' dark mode ------------------------------------------------
# The toolkit follows it with its dark-mode option (on by default in later
# releases): each window must keep what it shows in light mode, the same ink
# on the same ground in each value field and dbmconv's clock.
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
    /v AppsUseLightTheme /t REG_DWORD /d 0 /f >/dev/null 2>&1; wineserver -w
expect_as_light() { # program light-shot dark-shot "name x y w h"...
    local program="$1" light="$2" dark="$3" area rect l d lg dg
    shift 3
    for area in "$@"; do
        read -r -a rect <<<"$area"
        l=$(ink "$light" "${rect[@]:1}") d=$(ink "$dark" "${rect[@]:1}")
        lg=$(ground "$light" "${rect[@]:1}") dg=$(ground "$dark" "${rect[@]:1}")
        # No light-mode ink (or no light-mode screenshot): nothing to compare with.
        if [ "${l:-0}" -gt 0 ] && [ "$d" -gt 0 ] && same_look "$l" "$d" "$lg" "$dg"; then
            pass "$program in dark mode, ${rect[0]}: ink $d ($l in light mode) on $dg"
        else
            flunk "$program in dark mode, ${rect[0]}: ink $d on $dg, in light mode $l on $lg"
        fi
    done
}
declare -A also_measured=([peakcalc]="" [dbmconv]=time)
for name in peakcalc dbmconv; do
    shot="$shots/windows-$name-dark.png"
    if ! start_program "$name" -platform windows:darkmode=2; then
        flunk "$name.exe in dark mode mapped no window (see $build.$name.log)"
    elif show_example "$name" "windows-$name-dark.png"; then
        # shellcheck disable=SC2086 # none or one widget's name
        mapfile -t fields < <(areas "$name" ${also_measured[$name]})
        expect_as_light "$name" "$shots/windows-$name.png" "$shot" "${fields[@]}"
    else
        flunk "$name in dark mode: the example's digits did not stand still in every value field (see $shot)"
    fi
    end_programs
done

# --- Silent uninstall ---------------------------------------------------------
timeout 300 wine "$progdir/Uninstall.exe" /S >"$build.uninstall.log" 2>&1; wineserver -w
# The uninstaller runs a copy of itself and returns at once: wait for it.
progdir_gone() { [ ! -e "$progdir" ]; }
wait_until 30 progdir_gone
left="$( { [ -e "$progdir" ] && echo "$progdir"; [ -e "$menu" ] && echo "$menu";
           wine reg query "$uninstall_key" >/dev/null 2>&1 && echo "$uninstall_key"; } )"
if [ -z "$left" ]; then
    pass "silent uninstall leaves nothing of the programs"
else
    flunk "silent uninstall left: $(tr '\n' ' ' <<<"$left") (see $build.uninstall.log)"
fi

if $update_docs && [ "$failed" -eq 0 ]; then
    cp "$shots"/windows-{peakcalc,dbmconv}.png "$root/docs/"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

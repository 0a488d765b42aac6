#!/usr/bin/env bash
# Proves the Windows release under Wine, the way a Windows user meets it: the
# number routines' tests on Windows' C runtime, a silent install, both
# programs started and driven through their windows, the About box, a
# screenshot of each (build/windows/screenshots/), the same in Windows' dark
# mode, and a silent uninstall that leaves nothing behind. Builds first
# (tools/windows/build.sh). Ends with "N passed, N failed"; exits non-zero on
# any failure.
#   tools/windows/check.sh                 the proof
#   tools/windows/check.sh --update-docs   and the screenshots into docs/
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/tools/packages.sh"
. "$root/tools/click_positions.sh"
. "$root/tools/window_driving.sh"

case "${1:-}" in
    "") update_docs=false ;;
    --update-docs) update_docs=true ;;
    *) fail "unknown option '$1' (use: --update-docs)" ;;
esac

# fonts-wine: Wine's own Tahoma and friends, the default face of a Windows
# program there (a Recommends of wine, which need_packages does not install).
need_packages wine wine64 fonts-wine xvfb xdotool xclip x11-utils imagemagick fonts-wqy-microhei

built="$("$root/tools/windows/build.sh")" || fail "the Windows build failed (see above)"
installer="$(sed -n 'x;$p' <<<"$built")"
qt_prefix="$("$root/tools/windows/build.sh" qt | tail -n1)"
build="$root/build/windows"

# The tests labelled windows_proof (in tests/): the number routines' and both
# windows'.
mapfile -t tests < <(ctest --test-dir "$build" -N -L windows_proof | sed -n 's/^ *Test *#[0-9]*: //p')
((${#tests[@]})) || fail "no test in $build is labelled windows_proof"
cmake --build "$build" --target "${tests[@]}" >"$build.tests.log" 2>&1 \
    || fail "building the tests for Windows failed (see $build.tests.log)"

passed=0
failed=0
pass() { echo "PASS: $*"; passed=$((passed + 1)); }
flunk() { echo "FAIL: $*"; failed=$((failed + 1)); }

# A fresh Wine prefix and a private X server, both gone when this ends.
scratch="$(mktemp -d)"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko download prompts: the programs need neither. No menu
# entries or icons for the installed shortcuts in this machine's own desktop:
# they would outlive the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
. "$root/tools/private-x-server.sh"
trap 'wineserver -k 2>/dev/null; kill $private_x_server 2>/dev/null; rm -rf "$scratch"' EXIT

wineboot -i >"$build.wineboot.log" 2>&1 && wineserver -w \
    || fail "Wine cannot start a prefix in $WINEPREFIX (see $build.wineboot.log)"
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
export WINEPATH="$(winpath "$qt_prefix/bin");${mingw_dirs[0]};${mingw_dirs[1]}"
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
    flunk "Start-menu shortcuts missing: $(ls "$menu" 2>&1 | tr '\n' ' ')"
fi
if wine reg query "$uninstall_key" /v UninstallString 2>/dev/null | grep -qi 'Uninstall.exe'; then
    pass "uninstaller registered in Apps & Features"
else
    flunk "no uninstaller registered under $uninstall_key"
fi

# --- The installed programs, driven through their windows ---------------------
# Starts an installed program and waits for its window; prints the window id.
# Its output goes to build/windows.NAME.log, kept when the proof fails, with
# the windows that were mapped instead when its own is not.
rm -f "$build".{peakcalc,dbmconv}.log
start_program() { # name title [argument...]
    local name="$1" title="$2" log="$build.$1.log"
    echo "== wine $name.exe ${*:3}" >>"$log"
    # Started apart from this shell's output, which the caller captures.
    (cd "$progdir/bin" && exec wine "$name.exe" "${@:3}") </dev/null >>"$log" 2>&1 &
    visible_window 60 --name "^$title\$" \
        || { echo "== no window titled $title; mapped:"; xwininfo -root -tree; } >>"$log" 2>&1
}
# Types text into the field at (x, y) of the window, replacing what is there.
type_into() {
    xdotool mousemove --window "$1" "$2" "$3" click 1 key ctrl+a && sleep 0.3
    xdotool type --delay 50 "$4" && sleep 0.3
}
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1 && sleep 1; }
# Reads the field at (x, y) back through the clipboard: select all, copy.
read_field() {
    printf '' | xclip -selection clipboard
    xdotool mousemove --window "$1" "$2" "$3" click 1 key ctrl+a key ctrl+c && sleep 1
    xclip -o -selection clipboard 2>/dev/null
}
shots="$build/screenshots"
mkdir -p "$shots"
screenshot() {
    import -window "$1" "$scratch/shot.png" 2>/dev/null && mv "$scratch/shot.png" "$shots/$2"
}
expect_field() {
    local got="$1" want="$2" what="$3"
    if [ "$got" = "$want" ]; then pass "$what: $got"; else flunk "$what: '$got', expected '$want'"; fi
}

. "$root/tools/ink.sh"
# The value fields (x y w h inside their frames) and dbmconv's clock.
peakcalc_values=("pluse_width 154 54 103 33" "repet_freq 154 124 103 33" "avg_power 154 274 103 33"
                 "peak_power 154 444 103 33")
dbmconv_values=("dbmDisplay 93 140 102 31" "mwDisplay 94 180 101 31")
dbmconv_clock="time 90 240 131 21"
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

win="$(start_program peakcalc 峰值功率计算)"
if [ -n "$win" ]; then
    pass "peakcalc.exe maps its window 峰值功率计算"
    sleep 2
    type_into "$win" $pulse_width_at 10
    type_into "$win" $repet_freq_at 20
    type_into "$win" $avg_power_at 5
    click_at "$win" $convert_key_at
    screenshot "$win" windows-peakcalc.png && pass "screenshot windows-peakcalc.png" \
        || flunk "screenshot of peakcalc"
    expect_whole_digits "$shots/windows-peakcalc.png" peakcalc "${peakcalc_values[@]}"
    expect_field "$(read_field "$win" $peak_power_at)" "25.0" "peakcalc: 10, 20 and average 5 give peak"
    xdotool windowclose "$win" 2>/dev/null || xdotool key --window "$win" alt+F4
else
    flunk "peakcalc.exe mapped no window titled 峰值功率计算 (see $build.peakcalc.log)"
fi
wineserver -k 2>/dev/null; sleep 1

win="$(start_program dbmconv 光功率转换器)"
if [ -n "$win" ]; then
    pass "dbmconv.exe maps its window 光功率转换器"
    sleep 2
    type_into "$win" $dbm_display_at 3
    click_at "$win" $dbm_to_mw_key_at
    if screenshot "$win" windows-dbmconv.png; then
        pass "screenshot windows-dbmconv.png"
        # Inside the logo button: the round logo, not a plain box over it.
        spread="$(convert "$shots/windows-dbmconv.png" -crop "$logo_inside" +repage \
                    -colorspace Gray -format '%[fx:standard_deviation > 0.1]' info: 2>/dev/null)"
        [ "$spread" = 1 ] && pass "the logo shows through its button" \
            || flunk "the logo button hides the logo"
        expect_whole_digits "$shots/windows-dbmconv.png" dbmconv "${dbmconv_values[@]}"
    else
        flunk "screenshot of dbmconv"
    fi
    expect_field "$(read_field "$win" $mw_display_at)" "1.995" "dbmconv: 3 dBm in mW"
    click_at "$win" $logo_key_at
    vendor_name="$(sed -n 's/^set(VENDOR_NAME[[:space:]]*"\(.*\)")/\1/p' "$root/vendor.cmake")"
    if about="$(visible_window 20 --name "^关于$vendor_name\$")"; then
        pass "the logo opens the About box"
        xdotool key --window "$about" Return 2>/dev/null
    else
        flunk "the logo opened no About box"
    fi
else
    flunk "dbmconv.exe mapped no window titled 光功率转换器 (see $build.dbmconv.log)"
fi
wineserver -k 2>/dev/null; sleep 1

# --- Under Windows' dark mode ------------------------------------------------
# The toolkit follows it with its dark-mode option (on by default in later
# releases): each window must keep what it shows in light mode, the same ink
# on the same ground in each value field and the clock.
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
win="$(start_program peakcalc 峰值功率计算 -platform windows:darkmode=2)"
if [ -n "$win" ]; then
    sleep 2
    type_into "$win" $pulse_width_at 10
    type_into "$win" $repet_freq_at 20
    type_into "$win" $avg_power_at 5
    click_at "$win" $convert_key_at
    if screenshot "$win" windows-peakcalc-dark.png; then
        expect_as_light peakcalc "$shots"/windows-peakcalc{,-dark}.png "${peakcalc_values[@]}"
    else
        flunk "screenshot of peakcalc in dark mode"
    fi
    xdotool windowclose "$win" 2>/dev/null || xdotool key --window "$win" alt+F4
else
    flunk "peakcalc.exe in dark mode mapped no window (see $build.peakcalc.log)"
fi
wineserver -k 2>/dev/null; sleep 1
win="$(start_program dbmconv 光功率转换器 -platform windows:darkmode=2)"
if [ -n "$win" ]; then
    sleep 2
    type_into "$win" $dbm_display_at 3
    click_at "$win" $dbm_to_mw_key_at
    if screenshot "$win" windows-dbmconv-dark.png; then
        expect_as_light dbmconv "$shots"/windows-dbmconv{,-dark}.png "${dbmconv_values[@]}" \
            "$dbmconv_clock"
    else
        flunk "screenshot of dbmconv in dark mode"
    fi
else
    flunk "dbmconv.exe in dark mode mapped no window (see $build.dbmconv.log)"
fi
wineserver -k 2>/dev/null; sleep 1

# --- Silent uninstall ---------------------------------------------------------
timeout 300 wine "$progdir/Uninstall.exe" /S >"$build.uninstall.log" 2>&1; wineserver -w
# The uninstaller runs a copy of itself and returns at once: wait for it.
for _ in $(seq 30); do [ -e "$progdir" ] || break; sleep 1; done
left="$( { [ -e "$progdir" ] && echo "$progdir"; [ -e "$menu" ] && echo "$menu";
           wine reg query "$uninstall_key" >/dev/null 2>&1 && echo "$uninstall_key"; } )"
if [ -z "$left" ]; then
    pass "silent uninstall leaves nothing of the programs"
else
    flunk "silent uninstall left: $(tr '\n' ' ' <<<"$left")"
fi

if $update_docs && [ "$failed" -eq 0 ]; then
    cp "$shots"/windows-{peakcalc,dbmconv}.png "$root/docs/"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

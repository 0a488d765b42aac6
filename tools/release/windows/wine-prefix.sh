#!/usr/bin/env bash
# Wine's fresh prefix (WINEPREFIX), set as a fresh Windows is where Wine's
# defaults differ: light mode written out, and the faces Windows has.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"

if [ "$(locale charmap 2>/dev/null)" = UTF-8 ]; then
    pass "the proof and Wine in the UTF-8 locale $LC_ALL, whatever the caller's"
else
    fail_check "no UTF-8 locale: $LC_ALL gives $(locale charmap 2>&1)"
fi

{ wineboot -i >"$logs/wineboot.log" 2>&1 && wineserver -w; } \
    || fail "Wine cannot start a prefix in $WINEPREFIX (see $logs/wineboot.log)"
[ "$(readlink "$WINEPREFIX/dosdevices/z:")" = / ] || fail "Wine's prefix has no drive Z: for the root of the file system"

# Light mode written out, as a fresh Windows has it, so that dark mode later
# changes a value and adds no key the registry comparison would count.
wine_quietly reg add "$personalize" /v AppsUseLightTheme /t REG_DWORD /d 1 /f \
    || fail "could not set Wine's light mode"
# Windows has the faces the forms name, which the fresh prefix would draw in
# a tiny fallback, and a complete default face (Tahoma, "MS Shell Dlg",
# which dbmconv's display fields keep), whose digits Wine's own Tahoma draws
# a few pixels tall: Wine maps them all onto this machine's CJK font.
for face in "Microsoft YaHei" "Microsoft YaHei UI" Tahoma "MS Shell Dlg" "MS Shell Dlg 2"; do
    wine_quietly reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ \
        /d "WenQuanYi Micro Hei" /f || fail "could not set Wine's font replacements"
done
wineserver -w
step_end

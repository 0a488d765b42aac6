#!/usr/bin/env bash
# Proves under Wine what only the Windows release can show: the window suites
# on Windows' C runtime and platform; the release signed with a throwaway key
# (every program, library, the uninstaller and the installer verifying
# against its authority, a tampered and an unsigned copy rejected, the same
# bytes from a second builder; WinVerifyTrust under Wine accepting each
# installed file); a silent install with its Start-menu shortcuts and its
# entry in Apps & Features, each installed program mapping its window, the
# example typed into it with its digits whole and at their size, the logo
# showing through its button and opening the About box, a screenshot of each
# (build/windows/screenshots/), each window as light in Windows' dark mode;
# an older installer refusing to replace the install, silently and as a
# person runs it; the same version again; a silent uninstall that leaves
# nothing behind, in the registry neither; and an upgrade in place from the
# older release. Builds first (tools/release/windows/build.sh), the older release and
# the second builder in clones in build/windows-builders/. Ends with
# "N passed, N failed"; exits non-zero on any failure.
#   tools/release/windows/check.sh                 the proof
#   tools/release/windows/check.sh --update-docs   and the screenshots into docs/
set -uo pipefail
# Wine makes the Chinese Start-menu folder, and xdotool and xwininfo read the
# programs' Chinese titles, only in a UTF-8 locale: the proof takes its own,
# so that the caller's (none, POSIX or any other) changes nothing.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/packages.sh"
root="$project_root"
. "$root/tools/lib/window-driving.sh"
. "$root/tools/lib/form-geometry.sh"
. "$root/tools/lib/examples.sh"
. "$root/tools/lib/ink.sh"

case "${1:-}" in
    "") update_docs=false ;;
    --update-docs) update_docs=true ;;
    *) fail "unknown option '$1' (use: --update-docs)" ;;
esac

need_packages_for windows
build="$root/build/windows"
mkdir -p "$build"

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

# The throwaway key, Wine's prefix and its server's folder in a scratch folder,
# gone when this ends with the private X server and the builders still at work.
scratch="$(mktemp -d)"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEARCH=win64
builders=()
finish() {
    local pid
    for pid in "${builders[@]}"; do kill -- "-$pid" 2>/dev/null; done
    wineserver -k 2>/dev/null
    ! declare -F stop_private_x_server >/dev/null || stop_private_x_server
    rm -rf "$scratch"
}
trap finish EXIT

if [ "$(locale charmap 2>/dev/null)" = UTF-8 ]; then
    pass "the proof and Wine in the UTF-8 locale $LC_ALL, whatever the caller's"
else
    flunk "no UTF-8 locale: $LC_ALL gives $(locale charmap 2>&1)"
fi

# --- The release, signed with a throwaway key ---------------------------------
# A certificate authority and a code-signing certificate in the vendor's
# name, made for this run alone; the release is signed as a vendor signs it
# (tools/release/windows/sign.sh), and checked against that authority.
vendor="$(vendor_detail VENDOR_NAME)"
keys="$scratch/keys"
make_signing_key() {
    mkdir -m 700 "$keys" \
        && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -utf8 -subj "/CN=Throwaway authority of the Windows proof" \
               -addext "basicConstraints=critical,CA:true" -addext "keyUsage=critical,keyCertSign,cRLSign" \
               -keyout "$keys/authority.key" -out "$keys/authority.pem" \
        && openssl req -newkey rsa:2048 -nodes -utf8 -subj "/O=$vendor/CN=$vendor" \
               -keyout "$keys/signer.key" -out "$keys/signer.csr" \
        && openssl x509 -req -days 2 -in "$keys/signer.csr" -CA "$keys/authority.pem" \
               -CAkey "$keys/authority.key" -CAcreateserial -out "$keys/signer.pem" -extfile <(
                   printf '%s\n' basicConstraints=CA:false keyUsage=critical,digitalSignature \
                       extendedKeyUsage=codeSigning) \
        && openssl rand -hex 16 >"$keys/password" \
        && openssl pkcs12 -export -inkey "$keys/signer.key" -in "$keys/signer.pem" \
               -certfile "$keys/authority.pem" -passout "file:$keys/password" -out "$keys/signing.p12"
}
make_signing_key >"$build.keys.log" 2>&1 || fail "openssl made no throwaway signing key (see $build.keys.log)"
authority="$keys/authority.pem"
export WINDOWS_SIGN_PKCS12="$keys/signing.p12" WINDOWS_SIGN_PASSWORD_FILE="$keys/password"
unset WINDOWS_SIGN_TIMESTAMP_URL

built="$("$root/tools/release/windows/build.sh")" || fail "the Windows build failed (see above)"
installer="$(sed -n 'x;$p' <<<"$built")"
zip="$(tail -n1 <<<"$built")"
qt_prefix="$("$root/tools/release/windows/build.sh" qt | tail -n1)"
# The installer's version, from its name.
version_of() { local name="${1##*/laser-calculators-}"; echo "${name%-win64.exe}"; }
version="$(version_of "$installer")"

# Two more builders, in the background while Wine proves the first build,
# each a clone of this checkout as it stands (its edits not yet committed
# too) in build/windows-builders/, making the installer and the zip alone
# by its own build.sh, without the tests: one the same release (with
# another umask and time zone), the other the older release (the previous
# entry of debian/changelog on top, with a file that only it ships),
# unsigned, as a build without the vendor's key is.
elsewhere="$root/build/windows-builders"
rm -rf "$elsewhere"
mkdir -p "$elsewhere"
build_elsewhere() { # name [command to change the clone with...]
    local clone="$elsewhere/$1"
    git clone --quiet --no-hardlinks "$root" "$clone" \
        && { git -C "$root" diff --binary HEAD | git -C "$clone" apply --allow-empty; } \
        && (cd "$clone" && "${@:2}") \
        && "$clone/tools/release/windows/build.sh" packages
}
OlderOnlyFile="only-in-the-older-release.txt"
make_older() {
    awk 'NR > 1 && /^[^ ]/ { older = 1 } older' debian/changelog >changelog.older \
        && mv changelog.older debian/changelog \
        && echo "install(FILES README.md DESTINATION . RENAME $OlderOnlyFile)" >>CMakeLists.txt
}
# Each in a process group of its own, which the exit ends whole.
set -m
(umask 077; TZ=Asia/Shanghai build_elsewhere again) >"$elsewhere/again.log" 2>&1 &
builders+=($!)
(unset WINDOWS_SIGN_PKCS12 WINDOWS_SIGN_PASSWORD_FILE; build_elsewhere older make_older) >"$elsewhere/older.log" 2>&1 &
builders+=($!)
set +m

# The tests labelled windows_proof (WINDOWS_PROOF in tests/*/CMakeLists.txt):
# the number routines', the Return key's and the field reading both windows
# share, both computations' and both windows'. And the probe that asks
# WinVerifyTrust about the signatures.
mapfile -t tests < <(ctest --test-dir "$build" -N -L windows_proof | sed -n 's/^ *Test *#[0-9]*: //p')
((${#tests[@]})) || fail "no test in $build is labelled windows_proof"
cmake --build "$build" --target "${tests[@]}" trust_probe >"$build.tests.log" 2>&1 \
    || fail "building the tests for Windows failed (see $build.tests.log)"
probe="$(find "$build" -maxdepth 4 -name trust_probe.exe -print -quit)"
[ -n "$probe" ] || fail "trust_probe.exe was not built (see $build.tests.log)"

# verifies FILE: osslsigncode finds FILE signed by a certificate of the
# throwaway authority, its digest intact; what it said in $scratch/verify.log.
verifies() { osslsigncode verify -CAfile "$authority" -in "$1" >"$scratch/verify.log" 2>&1; }
# pe_files FOLDER: the programs and libraries in FOLDER, one a line.
pe_files() { find "$1" -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort; }
# all_verify FILE...: the names of those that do not verify, none when all do.
all_verify() {
    local file
    for file in "$@"; do verifies "$file" || echo "${file##*/}"; done
}

mkdir "$scratch/zip"
cmake -E chdir "$scratch/zip" cmake -E tar xf "$zip"
mapfile -t zipped < <(pe_files "$scratch/zip")
refused="$(all_verify "${zipped[@]}")"
if ((${#zipped[@]})) && [ -z "$refused" ]; then
    pass "osslsigncode: each program and library in the zip verifies against the throwaway authority (${#zipped[@]} files)"
else
    flunk "osslsigncode: in the zip, ${refused:-no program or library} does not verify"
fi
if verifies "$installer" && grep -qF "Text description: 激光计算器" "$scratch/verify.log" \
    && grep -qF "Subject: /O=$vendor/CN=$vendor" "$scratch/verify.log"; then
    pass "osslsigncode: the installer verifies, signed by $vendor for 激光计算器, SHA-256"
else
    flunk "osslsigncode: the installer does not verify as signed by $vendor: $(grep -m1 -E 'MISMATCH|No signature|Failed|error' "$scratch/verify.log")"
fi

# A fresh Wine prefix and a private X server, both gone when this ends.
# Wine's server makes its socket's folder under TMPDIR and leaves it there.
export TMPDIR="$scratch"
# No Mono or Gecko download prompts: the programs need neither. No menu
# entries or icons for the installed shortcuts in this machine's own desktop:
# they would outlive the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Nor Mesa's shader cache, which Wine's drawing would leave in ~/.cache.
export MESA_SHADER_CACHE_DISABLE=true
. "$root/tools/lib/private-x-server.sh"
trap finish EXIT

if ! { wineboot -i >"$build.wineboot.log" 2>&1 && wineserver -w; }; then
    fail "Wine cannot start a prefix in $WINEPREFIX (see $build.wineboot.log)"
fi
# A path as Windows programs under Wine name it: a fresh prefix maps drive Z:
# to the root of the file system. Named here rather than by winepath, which
# on a busy machine once answered nothing.
[ "$(readlink "$WINEPREFIX/dosdevices/z:")" = / ] || fail "Wine's prefix has no drive Z: for the root of the file system"
winpath() {
    local path
    path="$(realpath -m -- "$1")" && printf 'Z:%s\n' "${path//\//\\}"
}
# Windows has the faces the forms name; the fresh prefix has not, and would
# draw them in a tiny fallback. Wine maps them onto this machine's CJK font.
# So too the default face Wine gives a program (Tahoma, "MS Shell Dlg"),
# which dbmconv's display fields keep: Windows gives a complete one (Segoe UI,
# or Microsoft YaHei UI on Chinese Windows), Wine's own Tahoma draws the
# digits a few pixels tall.
# Light mode written out, as a fresh Windows has it, so that the dark mode
# below changes a value and adds no key the registry comparison would count.
personalize='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
wine reg add "$personalize" /v AppsUseLightTheme /t REG_DWORD /d 1 /f >/dev/null 2>&1 \
    || fail "could not set Wine's light mode"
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
# The private X server runs no window manager, and Wine waits up to two
# seconds for one each time a window it hands the window manager maps or
# goes: with a window made afresh for each test, that was nearly all of the
# suites' six minutes. For the suites alone Wine keeps the windows to itself
# (Managed=N); the installed programs below run with Wine's defaults.
unmanaged='HKCU\Software\Wine\X11 Driver'
wine reg add "$unmanaged" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 \
    || fail "could not leave the tests' windows unmanaged"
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
wine reg delete "$unmanaged" /f >/dev/null 2>&1 || fail "could not give the window manager back its windows"
wineserver -w

# --- Silent install -----------------------------------------------------------
progdir="$WINEPREFIX/drive_c/Program Files/laser-calculators"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/激光计算器"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\laser-calculators'
uninstall_entry="${uninstall_key/#HKLM/HKEY_LOCAL_MACHINE}"
# registry: Wine's whole registry as regedit exports it, in UTF-8.
registry() {
    local export="$scratch/registry.reg"
    rm -f "$export"
    wine regedit /E "$(winpath "$export")" >/dev/null 2>&1 && wineserver -w \
        && iconv -f UTF-16 -t UTF-8 "$export" | tr -d '\r'
}
# registry_keys: the name of every key in it, sorted.
registry_keys() { registry | grep '^\[' | sort; }
# registry_part KEY...: of regedit's export on the input, each KEY (a full
# name: HKEY_LOCAL_MACHINE\...) and the keys under it, with their values.
# Read from the export, since reg's own output turns Chinese into "?".
registry_part() {
    KEYS="$(printf '%s\n' "$@")" awk '
        BEGIN { n = split(tolower(ENVIRON["KEYS"]), keys, "\n") }
        /^\[/ { on = 0; name = tolower(substr($0, 2, length($0) - 2))
                for (i = 1; i <= n; i++) if (name == keys[i] || index(name, keys[i] "\\") == 1) on = 1 }
        on'
}
# trust FILE...: WinVerifyTrust's answer under Wine for each FILE, a line
# "STATUS<tab>SIGNER<tab>FILE" each (tools/release/windows/trust_probe).
trust() {
    local report="$scratch/trust.txt" file names=()
    for file in "$@"; do names+=("$(winpath "$file")"); done
    rm -f "$report"
    timeout 120 wine "$probe" "$(winpath "$report")" "${names[@]}" >/dev/null 2>&1; wineserver -w
    cat "$report" 2>/dev/null
}
# untrusted: of trust's lines on the input, those of a file not signed by the vendor.
untrusted() { awk -F '\t' -v signer="$vendor" '$1 != "0x00000000" || $2 != signer'; }
# Asked before the registry is noted: Wine's cryptography makes its
# certificate stores' keys the first time it is asked, which Windows has
# from the start.
answers="$(trust "$installer")"
if [ -n "$answers" ] && [ -z "$(untrusted <<<"$answers")" ]; then
    pass "WinVerifyTrust under Wine: the installer signed, by $vendor"
else
    flunk "WinVerifyTrust under Wine, the installer: ${answers:-no answer}"
fi
registry_keys >"$scratch/registry-before"
[ -s "$scratch/registry-before" ] || fail "Wine's regedit exported no registry"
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

# shortcuts: every shortcut in the Start menus, all users' and each user's.
shortcuts() {
    find "$WINEPREFIX/drive_c/ProgramData" "$WINEPREFIX/drive_c/users" -path '*/Start Menu/*' \
        -name '*.lnk' -printf '%P\n' 2>/dev/null | sort
}
fresh_shortcuts="$(shortcuts)"

# --- The installed files' signatures ------------------------------------------
mapfile -t installed < <(pe_files "$progdir")
refused="$(all_verify "${installed[@]}")"
if [ -f "$progdir/Uninstall.exe" ] && [ -z "$refused" ]; then
    pass "osslsigncode: each installed program and library, and Uninstall.exe, verifies against the throwaway authority"
else
    flunk "osslsigncode: installed, ${refused:-no Uninstall.exe} does not verify"
fi
answers="$(trust "${installed[@]}")"
refused="$(untrusted <<<"$answers")"
if [ "$(grep -c . <<<"$answers")" -eq "${#installed[@]}" ] && [ -z "$refused" ]; then
    pass "WinVerifyTrust under Wine: each installed program and library, and Uninstall.exe, signed, by $vendor"
else
    flunk "WinVerifyTrust under Wine, installed: ${refused:-no answer for some files}"
fi

# A copy of peakcalc.exe with one byte of its code changed, and one with its
# signature taken off.
copies="$scratch/copies"
mkdir -p "$copies"
cp "$progdir/bin/peakcalc.exe" "$copies/tampered.exe"
offset=$(($(stat -c %s "$copies/tampered.exe") / 3))
byte=$(od -An -tu1 -j "$offset" -N1 "$copies/tampered.exe")
# shellcheck disable=SC2059 # the format is the changed byte's octal escape
printf "\\$(printf %03o $((byte ^ 1)))" | dd of="$copies/tampered.exe" bs=1 seek="$offset" conv=notrunc 2>/dev/null
osslsigncode remove-signature -in "$progdir/bin/peakcalc.exe" -out "$copies/unsigned.exe" >/dev/null 2>&1
answers="$(trust "$copies/tampered.exe" "$copies/unsigned.exe")"
declare -A copy_name=([tampered]="a tampered copy" [unsigned]="an unsigned copy")
declare -A copy_said=([tampered]="MISMATCH" [unsigned]="No signature found")
declare -A copy_answer=([tampered]="0x80096010 TRUST_E_BAD_DIGEST" [unsigned]="0x800B0100 TRUST_E_NOSIGNATURE")
for copy in tampered unsigned; do
    answer="$(awk -F '\t' -v file="$copy.exe" '$3 ~ file "$" { print $1 }' <<<"$answers")"
    if ! verifies "$copies/$copy.exe" && grep -qF "${copy_said[$copy]}" "$scratch/verify.log" \
        && [ "$answer" = "${copy_answer[$copy]%% *}" ]; then
        pass "${copy_name[$copy]} of peakcalc.exe rejected: osslsigncode \"${copy_said[$copy]}\", WinVerifyTrust ${copy_answer[$copy]#* }"
    else
        flunk "${copy_name[$copy]} of peakcalc.exe: osslsigncode $(grep -m1 -E 'MISMATCH|No signature|Succeeded|Failed' "$scratch/verify.log"), WinVerifyTrust ${answer:-no answer}"
    fi
done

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

# type_example PROGRAM: types the example (tools/lib/examples.sh) into the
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
wine reg add "$personalize" /v AppsUseLightTheme /t REG_DWORD /d 0 /f >/dev/null 2>&1; wineserver -w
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

# --- The other builders ------------------------------------------------------
# builder_packages NAME PID: waits for that builder, then sets
# built_by_builder to its installer's and its zip's paths. Waited for in
# this shell: a command substitution's subshell cannot wait for a builder
# still at work, and would take it for failed.
builder_packages() {
    wait "$2" && built_by_builder="$(tail -n2 "$elsewhere/$1.log")"
}
if builder_packages again "${builders[0]}"; then
    again_installer="$(head -n1 <<<"$built_by_builder")" again_zip="$(tail -n1 <<<"$built_by_builder")"
    if cmp -s "$installer" "$again_installer" && cmp -s "$zip" "$again_zip"; then
        pass "the signed installer and zip: the same bytes from a second builder in another folder, with umask 077, in another time zone"
    else
        flunk "the signed installer or zip differs from the second builder's"
    fi
    sha256sum "$installer" "$again_installer" "$zip" "$again_zip" | sed "s|  $root/|  |"
else
    flunk "the second builder failed (see $elsewhere/again.log)"
fi
older_installer=""
if builder_packages older "${builders[1]}"; then
    older_installer="$(head -n1 <<<"$built_by_builder")"
    older_version="$(version_of "$older_installer")"
    said="$(grep -m1 '^Not signed:' "$elsewhere/older.log")"
    if [ -n "$said" ] && ! verifies "$older_installer" && grep -qF "No signature found" "$scratch/verify.log"; then
        pass "without a key, the build says so in one line (\"$said\") and signs nothing"
    else
        flunk "the build without a key: ${said:-no line saying it is not signed}, osslsigncode $(grep -m1 -E 'No signature|Succeeded|Failed' "$scratch/verify.log")"
    fi
else
    flunk "building the older release failed (see $elsewhere/older.log)"
fi

# install_state: what an install changes: the installed files and their
# checksums, the Start menus' shortcuts, its entry in Apps & Features and the
# vendor's key.
install_state() {
    (cd "$progdir" 2>/dev/null && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
    shortcuts
    registry | registry_part "$uninstall_entry" "HKEY_LOCAL_MACHINE\\Software\\$vendor"
}
# installed_version: the version Apps & Features shows.
installed_version() {
    wine reg query "$uninstall_key" /v DisplayVersion 2>/dev/null | awk '$1 == "DisplayVersion" { print $3 }' | tr -d '\r'
}

# install_silently INSTALLER LOG: runs INSTALLER with /S until Wine is done
# with it; its exit code in $status.
install_silently() {
    timeout 300 wine "$1" /S >>"$2" 2>&1
    status=$?
    wineserver -w
}
# unchanged: the install is as $before holds it.
unchanged() { [ "$(install_state)" = "$before" ]; }
said_of_install() { if unchanged; then echo "the install unchanged"; else echo "the install changed"; fi; }

# --- No silent downgrade, and the same version again --------------------------
rm -f "$build".{downgrade,reinstall,upgrade}.log
if [ -n "$older_installer" ]; then
    before="$(install_state)"
    install_silently "$older_installer" "$build.downgrade.log"
    if [ "$status" -ne 0 ] && unchanged; then
        pass "the $older_version installer over $version with /S refuses: exit code $status, nothing changed"
    else
        flunk "the $older_version installer over $version with /S: exit code $status, $(said_of_install)"
    fi

    # As a person runs it: a message box says why, a key closes it.
    rm -f "$scratch/refusal-status"
    (wine "$older_installer" >>"$build.downgrade.log" 2>&1; echo $? >"$scratch/refusal-status") &
    refusal_ended() { [ -s "$scratch/refusal-status" ]; }
    if box="$(visible_window 60 --name "激光计算器")"; then
        steady_picture "$shots/windows-refusal.png" "$box"
        box_title="$(xdotool getwindowname "$box" 2>/dev/null)"
        timeout 10 xdotool windowfocus --sync "$box"
        xdotool key Return
        if wait_until 30 refusal_ended && status="$(cat "$scratch/refusal-status")" \
            && [ "$status" -ne 0 ] && unchanged; then
            pass "run by a person, the $older_version installer says why it refuses in a box (\"$box_title\"), Return closes it: exit code $status, nothing changed"
        else
            flunk "run by a person, the $older_version installer: $(refusal_ended && echo "exit code $(cat "$scratch/refusal-status")" || echo "still running after Return"), $(said_of_install)"
        fi
    else
        flunk "run by a person, the $older_version installer showed no message box"
    fi
    wineserver -k 2>/dev/null
    wineserver -w

    install_silently "$installer" "$build.reinstall.log"
    if [ "$status" -eq 0 ] && unchanged; then
        pass "$version again over $version with /S reinstalls cleanly: exit code 0, the same files, shortcuts and entry"
    else
        flunk "$version again over $version with /S: exit code $status, $(said_of_install)"
    fi
fi

# --- Silent uninstall ---------------------------------------------------------
# expect_nothing_left WHAT: a silent uninstall, after which nothing of the
# programs is left and the registry holds no key (none of the vendor's) that
# it did not before the first install.
progdir_gone() { [ ! -e "$progdir" ]; }
expect_nothing_left() {
    local left added
    timeout 300 wine "$progdir/Uninstall.exe" /S >"$build.uninstall.log" 2>&1; wineserver -w
    # The uninstaller runs a copy of itself and returns at once: wait for it.
    wait_until 30 progdir_gone
    wineserver -w
    left="$( { [ -e "$progdir" ] && echo "$progdir"; [ -e "$menu" ] && echo "$menu";
               wine reg query "$uninstall_key" >/dev/null 2>&1 && echo "$uninstall_key"; } )"
    if [ -z "$left" ]; then
        pass "$1 leaves nothing of the programs"
    else
        flunk "$1 left: $(tr '\n' ' ' <<<"$left") (see $build.uninstall.log)"
    fi
    added="$(registry_keys | comm -13 "$scratch/registry-before" -)"
    if [ -z "$added" ]; then
        pass "$1: the registry holds every key it held before the install and no other, none of $vendor's"
    else
        flunk "$1 left in the registry: $(tr '\n' ' ' <<<"$added")"
    fi
}
expect_nothing_left "silent uninstall"

# --- Upgrade in place ---------------------------------------------------------
if [ -n "$older_installer" ]; then
    install_silently "$older_installer" "$build.upgrade.log"
    if [ "$(installed_version)" = "$older_version" ] && [ -f "$progdir/$OlderOnlyFile" ]; then
        install_silently "$installer" "$build.upgrade.log"
        entries="$(registry | grep -c '^"DisplayName"="激光计算器')"
        shown="$(registry | registry_part "$uninstall_entry" | sed -n 's/^"DisplayName"="\(.*\)"$/\1/p')"
        if [ "$status" -eq 0 ] && [ "$entries" -eq 1 ] && [ "$(installed_version)" = "$version" ] \
            && [ "$shown" = "激光计算器 $version" ]; then
            pass "$version over $older_version with /S: one entry in Apps & Features, \"$shown\""
        else
            flunk "$version over $older_version with /S: exit code $status, $entries entries, \"$shown\" at version $(installed_version)"
        fi
        if [ "$(shortcuts)" = "$fresh_shortcuts" ]; then
            pass "$version over $older_version: one set of shortcuts, as a fresh install's"
        else
            flunk "$version over $older_version: shortcuts $(shortcuts | tr '\n' ' ')"
        fi
        if [ ! -e "$progdir/$OlderOnlyFile" ] && [ -f "$progdir/bin/peakcalc.exe" ] && [ -f "$progdir/bin/dbmconv.exe" ]; then
            pass "$version over $older_version: the file only $older_version shipped is gone, both programs in place"
        else
            flunk "$version over $older_version: $([ -e "$progdir/$OlderOnlyFile" ] && echo "$OlderOnlyFile still there" || echo "a program missing")"
        fi
        expect_nothing_left "after the upgrade, the silent uninstall"
    else
        flunk "the $older_version release did not install (see $build.upgrade.log)"
    fi
fi

if $update_docs && [ "$failed" -eq 0 ]; then
    cp "$shots"/windows-{peakcalc,dbmconv}.png "$root/docs/"
fi
[ "$failed" -ne 0 ] || rm -rf "$elsewhere"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

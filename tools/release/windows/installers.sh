#!/usr/bin/env bash
# Installers over each other and the uninstall, on install.sh's install:
# this release again reinstalls to the same state; a silent uninstall leaves
# nothing, in the registry neither. The previous release as it shipped, then
# this one over it: one entry in Apps & Features, a fresh install's
# shortcuts and files byte for byte. A newer build over it, and this
# release refusing to go back, silently and as a person runs it, the
# install unchanged (the previous release has no such refusal: it came with
# this one). The uninstall again, then the same for the current user, HKLM
# and Program Files untouched. Run by the deployment sheet's lines
# (docs/windows.md) and the winget manifest's switches, checked against its
# entry.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"
# shellcheck source=tools/lib/window-driving.sh
. "$project_root/tools/lib/window-driving.sh"

shots="$build/screenshots"
previous_installer="$(cat "$run/previous-installer" 2>/dev/null || true)"
newer_installer="$(cat "$run/newer-installer" 2>/dev/null || true)"
rm -f "$logs"/{reinstall,uninstall,upgrade,downgrade}.log

unchanged() { [ "$(install_state)" = "$before" ]; }
said_of_install() { if unchanged; then echo "the install unchanged"; else echo "the install changed"; fi; }

# --- The same version again ---------------------------------------------------
before="$(install_state)"
run_sheet "install for all users" "$installer" "$logs/reinstall.log"
if [ "$status" = 0 ] && unchanged; then
    pass "$version again over $version by the sheet's line for all users reinstalls cleanly: exit code 0, the same files, shortcuts and entry"
else
    fail_check "$version again over $version by the sheet's line for all users: exit code $status, $(said_of_install)"
fi
# detected TASK VERSION: the sheet's detection rule finds VERSION.
detected() {
    run_sheet "$1" "$installer" "$logs/reinstall.log"
    [ "$status" = 0 ] && grep -q "DisplayVersion[[:space:]]*REG_SZ[[:space:]]*$2" "$run/sheet-said"
}
if detected "detect the install for all users" "$version"; then
    pass "the sheet's detection rule for all users finds DisplayVersion $version"
else
    fail_check "the sheet's detection rule for all users: exit code $status, $(tr -d '\r' <"$run/sheet-said" | tr '\n' ' ')"
fi

# --- Silent uninstall ---------------------------------------------------------
# expect_nothing_left WHAT: a silent uninstall, after which nothing of the
# programs is left and the registry holds no key (none of the vendor's) that
# it did not before the first install.
expect_nothing_left() {
    local left added
    # The sheet's lines wait for the uninstaller (_?=), then remove it.
    run_sheet "uninstall for all users, waiting until it has finished" "$installer" "$logs/uninstall.log"
    [ "$status" = 0 ] || fail_check "$1: the sheet's uninstall line gave exit code $status"
    left="$( { [ ! -e "$progdir" ] || echo "$progdir"; [ ! -e "$menu" ] || echo "$menu";
               ! wine reg query "$uninstall_key" >/dev/null 2>&1 || echo "$uninstall_key"; } )"
    if [ -z "$left" ]; then
        pass "$1 leaves nothing of the programs"
    else
        fail_check "$1 left: $(tr '\n' ' ' <<<"$left") (see $logs/uninstall.log)"
    fi
    added="$(registry_keys | comm -13 "$run/registry-before" -)"
    if [ -z "$added" ]; then
        pass "$1: the registry holds every key it held before the install and no other, none of $vendor's"
    else
        fail_check "$1 left in the registry: $(tr '\n' ' ' <<<"$added")"
    fi
}
expect_nothing_left "silent uninstall"

# --- Upgrade in place from the previous release -------------------------------
file_names() { sed 's/^[0-9a-f]*  //'; }
if [ -z "$previous_installer" ]; then
    fail_check "no installer of $previous_version to upgrade from (other-builders.sh failed)"
else
    install_silently "$previous_installer" "$logs/upgrade.log"
    if [ "$status" -ne 0 ] || [ "$(installed_version)" != "$previous_version" ]; then
        fail_check "the $previous_version release did not install (see $logs/upgrade.log)"
    else
        mapfile -t previous_files < <(installed_files | file_names)
        mapfile -t previous_only < <(comm -23 <(printf '%s\n' "${previous_files[@]}") <(file_names <"$run/fresh-files"))
        install_silently "$installer" "$logs/upgrade.log"
        entries="$(registry | grep -c '^"DisplayName"="激光计算器' || true)"
        shown="$(registry | registry_part "$uninstall_entry" | sed -n 's/^"DisplayName"="\(.*\)"$/\1/p')"
        if [ "$status" -eq 0 ] && [ "$entries" -eq 1 ] && [ "$(installed_version)" = "$version" ] \
            && [ "$shown" = "激光计算器 $version" ]; then
            pass "$version over $previous_version with /S: one entry in Apps & Features, \"$shown\""
        else
            fail_check "$version over $previous_version with /S: exit code $status, $entries entries, \"$shown\" at version $(installed_version)"
        fi
        if [ "$(shortcuts)" = "$(cat "$run/fresh-shortcuts")" ]; then
            pass "$version over $previous_version: one set of shortcuts, as a fresh install's"
        else
            fail_check "$version over $previous_version: shortcuts $(shortcuts | tr '\n' ' ')"
        fi
        # What only the previous release installed, named; where it installed
        # nothing this one does not, each of its files must be replaced.
        if ((${#previous_only[@]})); then
            stale="the ${#previous_only[@]} files only $previous_version installed (${previous_only[*]#./}) gone"
        else
            stale="$previous_version installed no file $version does not, and each of its ${#previous_files[@]} is replaced"
        fi
        stale_left="$(comm -23 <(installed_files | file_names) <(file_names <"$run/fresh-files") | tr '\n' ' ')"
        if [ "$(installed_files)" = "$(cat "$run/fresh-files")" ] && [ -f "$progdir/bin/peakcalc.exe" ] \
            && [ -f "$progdir/bin/dbmconv.exe" ]; then
            pass "$version over $previous_version: the installed files a fresh install's, byte for byte: $stale, both programs in place"
        else
            fail_check "$version over $previous_version: the installed files are not a fresh install's${stale_left:+ (still there: $stale_left)}"
        fi
    fi
fi

# --- No silent downgrade ------------------------------------------------------
if [ -z "$newer_installer" ]; then
    fail_check "no newer installer to refuse to replace (other-builders.sh failed)"
else
    newer_version="$(version_of "$newer_installer")"
    install_silently "$newer_installer" "$logs/downgrade.log"
    if [ "$status" -ne 0 ] || [ "$(installed_version)" != "$newer_version" ]; then
        fail_check "$newer_version did not install over $version (see $logs/downgrade.log)"
    else
        before="$(install_state)"
        install_silently "$installer" "$logs/downgrade.log"
        if [ "$status" -ne 0 ] && unchanged; then
            pass "the $version installer over $newer_version with /S refuses: exit code $status, nothing changed"
        else
            fail_check "the $version installer over $newer_version with /S: exit code $status, $(said_of_install)"
        fi

        # As a person runs it: a message box says why, a key closes it.
        rm -f "$run/refusal-status"
        (
            status=0
            WINEDEBUG=-all,err+all wine "$installer" >>"$logs/downgrade.log" 2>&1 || status=$?
            echo "$status" >"$run/refusal-status"
        ) &
        refusal_ended() { [ -s "$run/refusal-status" ]; }
        if box="$(visible_window 60 --name "激光计算器")"; then
            steady_picture "$shots/windows-refusal.png" "$box" || true
            box_title="$(xdotool getwindowname "$box" 2>/dev/null || true)"
            timeout 10 xdotool windowfocus --sync "$box" || true
            xdotool key Return
            if wait_until 30 refusal_ended && status="$(cat "$run/refusal-status")" \
                && [ "$status" -ne 0 ] && unchanged; then
                pass "run by a person, the $version installer over $newer_version says why it refuses in a box (\"$box_title\"), Return closes it: exit code $status, nothing changed"
            else
                fail_check "run by a person, the $version installer over $newer_version: $(refusal_ended && echo "exit code $(cat "$run/refusal-status")" || echo "still running after Return"), $(said_of_install)"
            fi
        else
            fail_check "run by a person, the $version installer over $newer_version showed no message box in 60 s ($(refusal_ended && echo "it ended with exit code $(cat "$run/refusal-status")" || echo "still running"); windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' ';'); see $logs/downgrade.log)"
        fi
        wineserver -k 2>/dev/null || true
        wineserver -w
        wait
    fi
fi
expect_nothing_left "after the upgrades, the silent uninstall"

# --- For the current user -----------------------------------------------------
home="$WINEPREFIX/drive_c/users/$(id -un)"
user_progdir="$home/AppData/Local/Programs/$package_name"
user_menu="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/激光计算器"
product_code="$(manifest_field ProductCode)"
user_key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"
user_entry="${user_key/#HKCU/HKEY_CURRENT_USER}"
# Where MultiUser puts it, as regedit exports the path.
user_location="C:\\\\users\\\\$(id -un)\\\\AppData\\\\Local\\\\Programs\\\\$package_name"
user_switch="$(manifest_field Custom user)"
downgrade_code="$(manifest_field downgrade)"
# machine_state: what an install for all users changes: Program Files and
# ProgramData, and HKLM's uninstall entries. (That no key is added
# anywhere, HKLM's among them, the uninstall's row shows.)
machine_state() {
    find "$WINEPREFIX/drive_c/Program Files" "$WINEPREFIX/drive_c/ProgramData" -printf '%P %s\n' | sort
    registry_of "${uninstall_entry%\\*}"
}
user_state() {
    (cd "$user_progdir" 2>/dev/null && find . -type f -print0 | sort -z | xargs -0 -r sha256sum) || true
    shortcuts
    registry_of "$user_entry"
}
user_version() { registry_of "$user_entry" | sed -n 's/^"DisplayVersion"="\(.*\)"$/\1/p'; }
machine_before="$(machine_state)"
machine_keys="$(registry_keys | grep -i '^\[HKEY_LOCAL_MACHINE')"
untouched() { [ "$(machine_state)" = "$machine_before" ]; }

run_sheet "install for the current user" "$installer" "$logs/user.log"
entry="$(registry_of "$user_entry")"
echo "$entry"
find "$user_progdir" "$user_menu" -maxdepth 2 2>/dev/null | sed "s|^$home/|  %USERPROFILE%/|"
if [ "$status" = 0 ] && [ -f "$user_progdir/bin/peakcalc.exe" ] && [ -f "$user_progdir/bin/dbmconv.exe" ] \
    && [ -f "$user_menu/峰值功率计算.lnk" ] && [ -f "$user_menu/光功率转换器.lnk" ] && [ "$(shortcuts | wc -l)" -eq "${#menu_entries[@]}" ] \
    && grep -qxF "\"InstallLocation\"=\"$user_location\"" <<<"$entry"; then
    pass "the sheet's line for the current user installs into %LOCALAPPDATA%\\Programs\\$package_name, the user's Start menu and $user_key"
else
    fail_check "the sheet's line for the current user: exit code $status, programs, shortcuts or entry missing (see $logs/user.log)"
fi
if untouched && [ "$(registry_keys | grep -i '^\[HKEY_LOCAL_MACHINE')" = "$machine_keys" ]; then
    pass "for the current user: HKLM's keys, its uninstall entries, Program Files and ProgramData untouched"
else
    fail_check "for the current user: changed for all users: $(diff <(echo "$machine_before") <(machine_state) | grep '^[<>]' | head -5 | tr '\n' ' ')"
fi
shown=""
for field in DisplayName Publisher DisplayVersion; do
    wanted="$(manifest_field "$field")"
    grep -qxF "\"$field\"=\"$wanted\"" <<<"$entry" || shown+=" $field is not \"$wanted\""
done
if [ -n "$entry" ] && [ -z "$shown" ]; then
    pass "the manifest's ProductCode $product_code names the entry the installer writes, with the manifest's DisplayName, Publisher and DisplayVersion"
else
    fail_check "the manifest and the entry under $user_key differ:${shown:- no entry}"
fi
if detected "detect the install for the current user" "$version"; then
    pass "the sheet's detection rule for the current user finds DisplayVersion $version"
else
    fail_check "the sheet's detection rule for the current user: exit code $status"
fi

# As winget runs a nullsoft installer: /S and the manifest's switch.
before="$(user_state)"
install_silently "$installer" "$logs/user.log" "$user_switch"
if [ "$status" -eq 0 ] && [ "$(user_state)" = "$before" ] && untouched; then
    pass "$version again for the current user, as winget runs it (/S $user_switch): exit code 0, the same files, shortcuts and entry"
else
    fail_check "$version again for the current user with /S $user_switch: exit code $status"
fi
if [ -n "$newer_installer" ]; then
    install_silently "$newer_installer" "$logs/user.log" "$user_switch"
    if [ "$status" -eq 0 ] && [ "$(user_version)" = "$newer_version" ] && untouched; then
        pass "$newer_version over $version for the current user: its one entry at $newer_version, in place, none for all users"
    else
        fail_check "$newer_version over $version for the current user: exit code $status, version $(user_version)"
    fi
    before="$(user_state)"
    run_sheet "install for the current user" "$installer" "$logs/user.log"
    if [ "$status" = "$downgrade_code" ] && [ "$(user_state)" = "$before" ] && untouched; then
        pass "the $version installer over $newer_version by the sheet's line for the current user refuses: exit code $status, the manifest's downgrade code, nothing changed"
    else
        fail_check "the $version installer over $newer_version for the current user: exit code $status (the manifest's downgrade code is $downgrade_code)"
    fi
fi
run_sheet "uninstall for the current user, waiting until it has finished" "$installer" "$logs/user.log"
left="$( { [ ! -e "$user_progdir" ] || echo "$user_progdir"; [ ! -e "$user_menu" ] || echo "$user_menu";
           [ -z "$(registry_of "$user_entry")" ] || echo "$user_key"; } )"
added="$(registry_keys | comm -13 "$run/registry-before" -)"
if [ "$status" = 0 ] && [ -z "$left" ] && [ -z "$added" ] && untouched; then
    pass "the sheet's uninstall for the current user leaves nothing of the programs, the registry as before the first install, HKLM and Program Files untouched"
else
    fail_check "the sheet's uninstall for the current user: exit code $status, left: $(tr '\n' ' ' <<<"$left$added")"
fi
step_end

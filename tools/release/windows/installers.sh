#!/usr/bin/env bash
# Step of tools/release/windows/release.sh: installers over each other and
# the uninstall, on the install install.sh made. The release's installer
# again reinstalls to the same state; a silent uninstall leaves nothing of
# the programs, in the registry neither. The previous release as it shipped
# (previous-release.sh) installed, then this one over it: one entry in Apps &
# Features with the new version, the shortcuts a fresh install has, and the
# installed files a fresh install's, byte for byte, none of the previous
# release's left. Then a newer build of this release (other-builders.sh) over
# it, and this release's installer over that refusing, silently and as a
# person runs it, the install unchanged each time (the previous release's
# installer has no such refusal: it came with this release). Last, the
# uninstall again.
#   run by tools/release/windows/release.sh
set -euo pipefail
# shellcheck source=tools/release/windows/proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/proof.sh"
# shellcheck source=tools/lib/window-driving.sh
. "$project_root/tools/lib/window-driving.sh"

shots="$build/screenshots"
previous_installer="$(cat "$run/previous-installer" 2>/dev/null || true)"
newer_installer="$(cat "$run/newer-installer" 2>/dev/null || true)"
rm -f "$logs"/{reinstall,uninstall,upgrade,downgrade}.log

# unchanged: the install is as $before holds it.
unchanged() { [ "$(install_state)" = "$before" ]; }
said_of_install() { if unchanged; then echo "the install unchanged"; else echo "the install changed"; fi; }

# --- The same version again ---------------------------------------------------
before="$(install_state)"
install_silently "$installer" "$logs/reinstall.log"
if [ "$status" -eq 0 ] && unchanged; then
    pass "$version again over $version with /S reinstalls cleanly: exit code 0, the same files, shortcuts and entry"
else
    flunk "$version again over $version with /S: exit code $status, $(said_of_install)"
fi

# --- Silent uninstall ---------------------------------------------------------
# expect_nothing_left WHAT: a silent uninstall, after which nothing of the
# programs is left and the registry holds no key (none of the vendor's) that
# it did not before the first install.
progdir_gone() { [ ! -e "$progdir" ]; }
expect_nothing_left() {
    local left added
    timeout 300 wine "$progdir/Uninstall.exe" /S >>"$logs/uninstall.log" 2>&1 || true
    wineserver -w
    # The uninstaller runs a copy of itself and returns at once: wait for it.
    wait_until 30 progdir_gone || true
    wineserver -w
    left="$( { [ ! -e "$progdir" ] || echo "$progdir"; [ ! -e "$menu" ] || echo "$menu";
               ! wine reg query "$uninstall_key" >/dev/null 2>&1 || echo "$uninstall_key"; } )"
    if [ -z "$left" ]; then
        pass "$1 leaves nothing of the programs"
    else
        flunk "$1 left: $(tr '\n' ' ' <<<"$left") (see $logs/uninstall.log)"
    fi
    added="$(registry_keys | comm -13 "$run/registry-before" -)"
    if [ -z "$added" ]; then
        pass "$1: the registry holds every key it held before the install and no other, none of $vendor's"
    else
        flunk "$1 left in the registry: $(tr '\n' ' ' <<<"$added")"
    fi
}
expect_nothing_left "silent uninstall"

# --- Upgrade in place from the previous release -------------------------------
# file_names: the names in installed_files' lines on the input.
file_names() { sed 's/^[0-9a-f]*  //'; }
if [ -z "$previous_installer" ]; then
    flunk "no installer of $previous_version to upgrade from (other-builders.sh failed)"
else
    install_silently "$previous_installer" "$logs/upgrade.log"
    if [ "$status" -ne 0 ] || [ "$(installed_version)" != "$previous_version" ]; then
        flunk "the $previous_version release did not install (see $logs/upgrade.log)"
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
            flunk "$version over $previous_version with /S: exit code $status, $entries entries, \"$shown\" at version $(installed_version)"
        fi
        if [ "$(shortcuts)" = "$(cat "$run/fresh-shortcuts")" ]; then
            pass "$version over $previous_version: one set of shortcuts, as a fresh install's"
        else
            flunk "$version over $previous_version: shortcuts $(shortcuts | tr '\n' ' ')"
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
            flunk "$version over $previous_version: the installed files are not a fresh install's${stale_left:+ (still there: $stale_left)}"
        fi
    fi
fi

# --- No silent downgrade ------------------------------------------------------
if [ -z "$newer_installer" ]; then
    flunk "no newer installer to refuse to replace (other-builders.sh failed)"
else
    newer_version="$(version_of "$newer_installer")"
    install_silently "$newer_installer" "$logs/downgrade.log"
    if [ "$status" -ne 0 ] || [ "$(installed_version)" != "$newer_version" ]; then
        flunk "$newer_version did not install over $version (see $logs/downgrade.log)"
    else
        before="$(install_state)"
        install_silently "$installer" "$logs/downgrade.log"
        if [ "$status" -ne 0 ] && unchanged; then
            pass "the $version installer over $newer_version with /S refuses: exit code $status, nothing changed"
        else
            flunk "the $version installer over $newer_version with /S: exit code $status, $(said_of_install)"
        fi

        # As a person runs it: a message box says why, a key closes it.
        rm -f "$run/refusal-status"
        (
            status=0
            wine "$installer" >>"$logs/downgrade.log" 2>&1 || status=$?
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
                flunk "run by a person, the $version installer over $newer_version: $(refusal_ended && echo "exit code $(cat "$run/refusal-status")" || echo "still running after Return"), $(said_of_install)"
            fi
        else
            flunk "run by a person, the $version installer over $newer_version showed no message box"
        fi
        wineserver -k 2>/dev/null || true
        wineserver -w
        wait
    fi
fi
expect_nothing_left "after the upgrades, the silent uninstall"
step_end

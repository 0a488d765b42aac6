#!/usr/bin/env bash
# The Windows part of the release: the installer and the zip built, signed
# (with the vendor's key when WINDOWS_SIGN_PKCS12 and
# WINDOWS_SIGN_PASSWORD_FILE name it, otherwise with a throwaway one, not
# for publishing), copied into the release's windows folder and proved
# under Wine by the steps of the table below, each a script beside this one
# (docs/windows.md). Stops at the first step that fails; each step's log and
# record in build/logs/release/windows/ (build/logs/windows/ when this runs
# alone). The last lines are each step's time and "N passed, 0 failed"; the
# screenshots in build/windows/screenshots/.
#   tools/release/windows/make-and-prove.sh
set -euo pipefail
# Wine makes the Chinese Start-menu folder, and xdotool and xwininfo read the
# programs' Chinese titles, only in a UTF-8 locale: the proof takes its own,
# so that the caller's (none, POSIX or any other) changes nothing.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE
# Debian's Wine loader sits at 0x7d000000, and the kernel starts a program's
# heap anywhere up to 1 GB above its end. About one Wine process in ten
# thousand finds its heap on the page where Windows keeps its shared user
# data (0x7ffe0000), and ends at once: "failed to map the shared user data",
# exit code 1. Without address-space randomization the heap starts right
# after the loader, so the proof and every program it starts run without.
if ! ((0x$(cat /proc/self/personality) & 0x0040000)); then
    setarch -R true 2>/dev/null && exec setarch -R "$0" "$@"
    echo "make-and-prove.sh: address-space randomization cannot be turned off here; one Wine process in ten thousand may fail to start"
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tools/lib/packages.sh
. "$here/../../lib/packages.sh"
[ $# -eq 0 ] || fail "no arguments (usage: tools/release/windows/make-and-prove.sh)"
need_packages_for windows
# shellcheck source=tools/lib/steps.sh
. "$project_root/tools/lib/steps.sh"
steps_for windows

# The keys, Wine's prefix and its server's folder: only this user reads
# them, and they go when this ends.
WINDOWS_PROOF_RUN="$(mktemp -d)"
export WINDOWS_PROOF_RUN
export WINEPREFIX="$WINDOWS_PROOF_RUN/prefix" WINEDEBUG=-all WINEARCH=win64
on_exit rm -rf "$WINDOWS_PROOF_RUN"
on_exit wineserver -k
tally() {
    touch "$WINDOWS_PROOF_RUN/tally"
    awk -v why="${current_step:+stopped at $current_step}" '{ p += $1; f += $2 }
        END { printf "%d passed, %d failed%s\n", p, f, why == "" ? "" : ", " why }' "$WINDOWS_PROOF_RUN/tally"
}
on_exit tally
# timestamp-authority.sh's throwaway authority outlives its step.
stop_timestamp_authority() {
    [ ! -s "$WINDOWS_PROOF_RUN/keys/timestamp.pid" ] || kill "$(cat "$WINDOWS_PROOF_RUN/keys/timestamp.pid")" 2>/dev/null || true
}
on_exit stop_timestamp_authority

# Wine's server socket under TMPDIR, which it leaves behind. No Mono or
# Gecko download prompts: the programs need neither. No menu entries for the
# installed shortcuts on this machine's desktop, nor Mesa's shader cache in
# ~/.cache: both would outlive the prefix.
export TMPDIR="$WINDOWS_PROOF_RUN"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export MESA_SHADER_CACHE_DISABLE=true
# shellcheck source=tools/lib/private-x-server.sh
. "$project_root/tools/lib/private-x-server.sh"

add_step signing-certificate -- "$here/signing-certificate.sh"
add_step timestamp-authority -- "$here/timestamp-authority.sh"
add_step build-and-copy -- "$here/build-and-copy.sh"
add_step qt-source -- "$here/qt-source.sh"
add_step other-builders --background -- "$here/other-builders.sh"
add_step winget-manifest -- "$here/winget-manifest.sh"
add_step wine-prefix -- "$here/wine-prefix.sh"
add_step suites-under-wine -- "$here/suites-under-wine.sh"
add_step signatures -- "$here/signatures.sh"
add_step installer-contents -- "$here/installer-contents.sh"
add_step install -- "$here/install.sh"
add_step bills-of-materials -- "$here/bills-of-materials.sh"
add_step program-windows -- "$here/program-windows.sh"
add_step dark-mode -- "$here/dark-mode.sh"
add_step "other builders' files" --awaits=other-builders -- cat "$steps_logs/other-builders.log"
add_step installers -- "$here/installers.sh"
add_step installer-pages -- "$here/installer-pages.sh"
run_steps

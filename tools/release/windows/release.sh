#!/usr/bin/env bash
# The Windows part of the release: the installer and the zip built, signed
# (with the vendor's key when WINDOWS_SIGN_PKCS12 and
# WINDOWS_SIGN_PASSWORD_FILE name it, otherwise with a throwaway one, not
# for publishing) and copied into the release's windows folder, then proved
# under Wine step by step, each step a script beside this one:
#   signing-certificate  what the release is signed with and checked against
#   build-and-copy       build.sh, and the two files into the release's folder
#   other-builders       in the background: the same release from a second
#                        builder, a newer one, the previous release as shipped
#   winget-manifest      the winget manifest into the release's folder, checked
#   wine-prefix          Wine's fresh prefix, set as a fresh Windows
#   suites-under-wine    the window and number suites, by ctest under Wine
#   signatures           the zip's and the installer's
#   installer-contents   each file inside the installer signed, the version
#                        resources, the execution level it asks for
#   install              the silent install and the installed files' signatures
#   program-windows      each program's window with its example, digits, logo,
#                        About box
#   dark-mode            the windows and the boxes under Windows' dark mode
#   installers           over each other: again, upgrade, no downgrade; the
#                        uninstalls; for all users and for the current user,
#                        by the deployment sheet's lines and winget's switches
#   installer-pages      each page in Chinese and English, as a person runs it
# Stops at the first step that fails. Each step says how long it took; the
# last line is "N passed, 0 failed". Logs in build/logs/windows/, the
# screenshots in build/windows/screenshots/.
#   tools/release/windows/release.sh
set -euo pipefail
# Wine makes the Chinese Start-menu folder, and xdotool and xwininfo read the
# programs' Chinese titles, only in a UTF-8 locale: the proof takes its own,
# so that the caller's (none, POSIX or any other) changes nothing.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tools/lib/packages.sh
. "$here/../../lib/packages.sh"
[ $# -eq 0 ] || fail "no arguments (usage: tools/release/windows/release.sh)"
need_packages_for windows

export WINDOWS_PROOF_LOGS="$logs_folder/windows"
rm -rf "$WINDOWS_PROOF_LOGS"
mkdir -p "$WINDOWS_PROOF_LOGS"

# The keys, Wine's prefix and its server's folder in a scratch folder that
# only this user reads, gone when this ends with the private X server and
# the builders still at work.
WINDOWS_PROOF_RUN="$(mktemp -d)"
export WINDOWS_PROOF_RUN
export WINEPREFIX="$WINDOWS_PROOF_RUN/prefix" WINEDEBUG=-all WINEARCH=win64
background=""
finish() {
    [ -z "$background" ] || kill -- "-$background" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    ! declare -F stop_private_x_server >/dev/null || stop_private_x_server
    rm -rf "$WINDOWS_PROOF_RUN"
}
trap finish EXIT

# took SECONDS: a step's time in words.
took() { if [ "$1" -ge 60 ]; then echo "$(($1 / 60)) min $(($1 % 60)) s"; else echo "$1 s"; fi; }
# run_step NAME: runs the step NAME.sh, its output also in the logs' NAME.log.
run_step() {
    local start=$SECONDS
    echo "== $1"
    if ! "$here/$1.sh" 2>&1 | tee "$WINDOWS_PROOF_LOGS/$1.log"; then
        echo "== $1 failed after $(took $((SECONDS - start))) (see $WINDOWS_PROOF_LOGS/$1.log)"
        tally "stopped at $1"
        exit 1
    fi
    echo "== $1 took $(took $((SECONDS - start)))"
}
# start_step NAME, then wait_step NAME: a step in the background, in a
# process group of its own that the exit ends whole; its output is shown
# when it is waited for.
start_step() {
    set -m
    (
        start=$SECONDS status=0
        "$here/$1.sh" >"$WINDOWS_PROOF_LOGS/$1.log" 2>&1 || status=$?
        echo "$status $((SECONDS - start))" >"$WINDOWS_PROOF_RUN/$1.ended"
    ) &
    background=$!
    set +m
}
wait_step() {
    local status seconds
    echo "== $1 (in the background since build-and-copy)"
    wait "$background" || true
    background=""
    cat "$WINDOWS_PROOF_LOGS/$1.log"
    read -r status seconds <"$WINDOWS_PROOF_RUN/$1.ended"
    if [ "$status" -ne 0 ]; then
        echo "== $1 failed after $(took "$seconds") (see $WINDOWS_PROOF_LOGS/$1.log)"
        tally "stopped at $1"
        exit 1
    fi
    echo "== $1 took $(took "$seconds")"
}
# tally [WHY]: the rows of all steps so far, and why they end there.
tally() {
    touch "$WINDOWS_PROOF_RUN/tally"
    awk -v why="${1:-}" '{ p += $1; f += $2 }
        END { printf "%d passed, %d failed%s\n", p, f, why == "" ? "" : ", " why }' "$WINDOWS_PROOF_RUN/tally"
}

run_step signing-certificate
if [ -z "${WINDOWS_SIGN_PKCS12:-}" ]; then
    export WINDOWS_SIGN_PKCS12="$WINDOWS_PROOF_RUN/keys/signing.p12" \
        WINDOWS_SIGN_PASSWORD_FILE="$WINDOWS_PROOF_RUN/keys/password"
fi
# A timestamp differs at each signing, and the second builder must make the
# same bytes: the proof's release carries none.
if [ -n "${WINDOWS_SIGN_TIMESTAMP_URL:-}" ]; then
    echo "note: WINDOWS_SIGN_TIMESTAMP_URL left out: the second builder must sign to the same bytes"
    unset WINDOWS_SIGN_TIMESTAMP_URL
fi
run_step build-and-copy
start_step other-builders
run_step winget-manifest

# A private X server, and Wine's server socket's folder under TMPDIR, which
# it leaves there. No Mono or Gecko download prompts: the programs need
# neither. No menu entries or icons for the installed shortcuts in this
# machine's own desktop: they would outlive the prefix. Nor Mesa's shader
# cache, which Wine's drawing would leave in ~/.cache.
export TMPDIR="$WINDOWS_PROOF_RUN"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export MESA_SHADER_CACHE_DISABLE=true
# shellcheck source=tools/lib/private-x-server.sh
. "$project_root/tools/lib/private-x-server.sh"
trap finish EXIT

run_step wine-prefix
run_step suites-under-wine
run_step signatures
run_step installer-contents
run_step install
run_step program-windows
run_step dark-mode
wait_step other-builders
run_step installers
run_step installer-pages
tally

#!/usr/bin/env bash
# Signs Windows programs, libraries and installers in place with Authenticode
# (SHA-256, osslsigncode) when the vendor has set a signing key; leaves them
# as they are otherwise. The packaging runs it on every PE file CPack stages
# (through sign-for-windows.sh, which adds the product's name and web
# address), and makensis on the uninstaller and the installer.
#   tools/release/windows/sign.sh --status                  one line: signed, and how, or not
#   tools/release/windows/sign.sh [--description TEXT] [--url URL] FILE...
# The settings come from the builder's environment, never the repository:
#   WINDOWS_SIGN_PKCS12          the PKCS#12 file with the code-signing
#                                certificate, its chain and its key
#   WINDOWS_SIGN_PASSWORD_FILE   a file holding that file's password
#   WINDOWS_SIGN_TIMESTAMP_URL   optional: an RFC 3161 timestamp server
# The password goes to osslsigncode as its file (-readpass), never on a
# command line, which every user of the machine can read, nor in a log.
# Without a timestamp server, the signing time is SOURCE_DATE_EPOCH, so that
# two builds of a commit sign to the same bytes.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/project.sh"

pkcs12="${WINDOWS_SIGN_PKCS12:-}"
password_file="${WINDOWS_SIGN_PASSWORD_FILE:-}"
timestamp_url="${WINDOWS_SIGN_TIMESTAMP_URL:-}"

check_settings() {
    [ -n "$password_file" ] || fail "WINDOWS_SIGN_PKCS12 is set but WINDOWS_SIGN_PASSWORD_FILE is not"
    [ -r "$pkcs12" ] || fail "cannot read the signing key WINDOWS_SIGN_PKCS12=$pkcs12"
    [ -r "$password_file" ] || fail "cannot read the password file WINDOWS_SIGN_PASSWORD_FILE=$password_file"
    command -v osslsigncode >/dev/null || fail "osslsigncode is missing (apt-get install osslsigncode)"
}

if [ "${1:-}" = --status ]; then
    if [ -z "$pkcs12" ]; then
        echo "Not signed: WINDOWS_SIGN_PKCS12 is not set (docs/windows.md tells how to sign)"
    else
        check_settings
        if [ -n "$timestamp_url" ]; then
            echo "Signing with $pkcs12, timestamped by $timestamp_url"
        else
            echo "Signing with $pkcs12, without a timestamp"
        fi
    fi
    exit 0
fi

description="" url=""
while [ $# -gt 0 ]; do
    case "$1" in
        --description) description="$2"; shift 2 ;;
        --url) url="$2"; shift 2 ;;
        --) shift; break ;;
        -*) fail "unknown option '$1'" ;;
        *) break ;;
    esac
done
[ -n "$pkcs12" ] || exit 0
check_settings

options=(-h sha256)
[ -z "$description" ] || options+=(-n "$description")
[ -z "$url" ] || options+=(-i "$url")
if [ -n "$timestamp_url" ]; then
    options+=(-ts "$timestamp_url")
elif [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    options+=(-time "$SOURCE_DATE_EPOCH")
fi
for file in "$@"; do
    signed="$file.signed"
    rm -f "$signed"
    if ! said="$(osslsigncode sign -pkcs12 "$pkcs12" -readpass "$password_file" "${options[@]}" \
                     -in "$file" -out "$signed" 2>&1)"; then
        rm -f "$signed"
        echo "$said" >&2
        fail "could not sign $file"
    fi
    chmod --reference="$file" "$signed"
    mv -f "$signed" "$file"
done

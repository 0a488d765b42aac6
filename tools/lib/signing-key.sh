# shellcheck shell=bash
# Sourced by the steps that sign with the release's OpenPGP key (the apt
# repository, SHA256SUMS) and by ./release.sh. The key travels in
# APT_SIGNING_KEY (armoured, as a CI secret hands it over), never in a file
# of the checkout, a log or a command line, unlocked where need be by the
# file APT_SIGNING_PASSPHRASE_FILE names. The next key, APT_NEXT_SIGNING_KEY,
# reaches users in the apt-source package's keyring before it signs; only
# its public half is used.
#   throwaway_signing_key [SETTING]  makes one for this run and exports it
#                           in SETTING (APT_SIGNING_KEY unless named)
#   archive_keyring FILE    the public halves of APT_SIGNING_KEY and
#                           APT_NEXT_SIGNING_KEY (where set), in that
#                           order, into FILE
#   keyring_fingerprints FILE   the fingerprints of a keyring's keys
#   use_signing_key         imports it into a keyring of the caller's own,
#                           removed on exit, and unsets the setting
#   check_signing_key       fails, saying why, unless the key signs
#   signing_key_fingerprint the imported key's fingerprint
# shellcheck source=tools/lib/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/project.sh"

throwaway_signing_key() {
    local setting=${1:-APT_SIGNING_KEY} home
    home=$(mktemp -d)
    GNUPGHOME="$home" gpg --batch --quiet --pinentry-mode loopback --passphrase '' \
        --quick-gen-key "$package_name throwaway key <support@example.com>" ed25519 sign 1d 2>/dev/null \
        || fail "gpg made no throwaway key"
    printf -v "$setting" '%s' "$(GNUPGHOME="$home" gpg --batch --armor --export-secret-keys)"
    export "${setting?}"
    GNUPGHOME="$home" gpgconf --kill all
    rm -rf "$home"
}

archive_keyring() {
    local home setting fingerprints=()
    home=$(mktemp -d)
    for setting in APT_SIGNING_KEY APT_NEXT_SIGNING_KEY; do
        # A vendor who has no next key yet publishes the one alone.
        [ -n "${!setting:-}" ] || [ "$setting" != APT_SIGNING_KEY ] || { rm -rf "$home"; fail "$setting holds no key"; }
        [ -n "${!setting:-}" ] || continue
        GNUPGHOME="$home" gpg --batch --quiet --import <<<"${!setting}" 2>/dev/null \
            || { rm -rf "$home"; fail "$setting is not a key gpg can read"; }
        fingerprints+=("$(GNUPGHOME="$home" gpg --batch --quiet --with-colons --import-options show-only --import <<<"${!setting}" 2>/dev/null \
            | awk -F: '$1 == "fpr" { print $10; exit }')")
    done
    GNUPGHOME="$home" gpg --batch --quiet --export "${fingerprints[@]}" >"$1"
    GNUPGHOME="$home" gpgconf --kill all
    rm -rf "$home"
}

# Only a key's own fingerprint, not its subkeys'.
keyring_fingerprints() {
    local home
    home=$(mktemp -d)
    GNUPGHOME="$home" gpg --batch --quiet --with-colons --show-keys "$1" 2>/dev/null \
        | awk -F: '$1 == "pub" { key = 1 } $1 == "sub" { key = 0 } $1 == "fpr" && key { print $10 }'
    rm -rf "$home"
}

use_signing_key() {
    [ -n "${APT_SIGNING_KEY:-}" ] || fail "APT_SIGNING_KEY holds no signing key"
    GNUPGHOME=$(mktemp -d)
    export GNUPGHOME
    on_exit rm -rf "$GNUPGHOME"
    on_exit gpgconf --kill all
    # Every signature of the caller's asks gpg for the passphrase itself,
    # never a terminal or a desktop's prompt: gpg takes it from the file.
    echo "pinentry-mode loopback" >"$GNUPGHOME/gpg.conf"
    if [ -n "${APT_SIGNING_PASSPHRASE_FILE:-}" ]; then
        [ -r "$APT_SIGNING_PASSPHRASE_FILE" ] \
            || fail "cannot read the passphrase file APT_SIGNING_PASSPHRASE_FILE=$APT_SIGNING_PASSPHRASE_FILE"
        echo "passphrase-file $(realpath "$APT_SIGNING_PASSPHRASE_FILE")" >>"$GNUPGHOME/gpg.conf"
    fi
    gpg --batch --quiet --import <<<"$APT_SIGNING_KEY" 2>/dev/null \
        || fail "APT_SIGNING_KEY is not a secret key gpg can read"
    unset APT_SIGNING_KEY
}

check_signing_key() {
    local said status=0
    said=$(
        use_signing_key
        echo signed | gpg --batch --sign 2>&1 >/dev/null && exit 0
        exit 3
    ) || status=$?
    case $status in
        0) return 0 ;;
        3) ;;
        *) exit "$status" ;; # use_signing_key has said why
    esac
    said=${said//$'\n'/; }
    [ -n "${APT_SIGNING_PASSPHRASE_FILE:-}" ] \
        || fail "APT_SIGNING_KEY has a passphrase: name a file that holds it in APT_SIGNING_PASSPHRASE_FILE (gpg: $said)"
    fail "the passphrase in APT_SIGNING_PASSPHRASE_FILE does not unlock APT_SIGNING_KEY (gpg: $said)"
}

signing_key_fingerprint() {
    gpg --batch --with-colons --list-keys | awk -F: '$1 == "fpr" { print $10; exit }'
}

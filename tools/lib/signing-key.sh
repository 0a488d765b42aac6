# shellcheck shell=bash
# Sourced by the steps that sign with the release's OpenPGP key (the apt
# repository, SHA256SUMS) and by ./release.sh, which makes a throwaway one
# when the vendor names none. The key travels in the setting
# APT_SIGNING_KEY (the armoured secret key, as a CI secret hands it over),
# never in a file of the checkout, a log or a command line; a key with a
# passphrase is unlocked with the passphrase in the file that
# APT_SIGNING_PASSPHRASE_FILE names.
#   throwaway_signing_key   makes one for this run and exports it
#   use_signing_key         imports it into a keyring of the caller's own,
#                           removed when the caller exits (on_exit),
#                           and unsets the setting; prints nothing
#   check_signing_key       fails, saying why, unless the key signs
#   signing_key_fingerprint the imported key's fingerprint
# shellcheck source=tools/lib/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/project.sh"

throwaway_signing_key() {
    local home
    home=$(mktemp -d)
    GNUPGHOME="$home" gpg --batch --quiet --pinentry-mode loopback --passphrase '' \
        --quick-gen-key "$package_name throwaway key <support@example.com>" ed25519 sign 1d 2>/dev/null \
        || fail "gpg made no throwaway key"
    APT_SIGNING_KEY=$(GNUPGHOME="$home" gpg --batch --armor --export-secret-keys)
    export APT_SIGNING_KEY
    GNUPGHOME="$home" gpgconf --kill all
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

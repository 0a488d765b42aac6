# shellcheck shell=bash
# Sourced by the steps that sign with the release's OpenPGP key (the apt
# repository, SHA256SUMS) and by ./release.sh, which makes a throwaway one
# when the vendor names none. The key travels in the setting
# APT_SIGNING_KEY (the armoured secret key, as a CI secret hands it over),
# never in a file of the checkout, a log or a command line.
#   throwaway_signing_key   makes one for this run and exports it
#   use_signing_key         imports it into a keyring of the caller's own,
#                           removed when the caller exits (its exit trap),
#                           and unsets the setting; prints nothing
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
    # shellcheck disable=SC2064 # the folder is the one made now
    trap "gpgconf --kill all; rm -rf '$GNUPGHOME'" EXIT
    gpg --batch --quiet --import <<<"$APT_SIGNING_KEY" 2>/dev/null \
        || fail "APT_SIGNING_KEY is not a secret key gpg can read"
    unset APT_SIGNING_KEY
}

signing_key_fingerprint() {
    gpg --batch --with-colons --list-keys | awk -F: '$1 == "fpr" { print $10; exit }'
}

# shellcheck shell=bash
# Sourced by the steps that sign with the release's OpenPGP key (the apt
# repository, SHA256SUMS) and by ./release.sh, which makes a throwaway one
# when the vendor names none. The key travels in the setting
# APT_SIGNING_KEY (the armoured secret key, as a CI secret hands it over),
# never in a file of the checkout, a log or a command line; the key the
# repository is to be signed with next, in APT_NEXT_SIGNING_KEY, reaches
# users in the apt-source package's keyring beside it before it signs.
#   throwaway_signing_key [SETTING]  makes one for this run and exports it
#                           in SETTING (APT_SIGNING_KEY unless named)
#   archive_keyring FILE    the public halves of APT_SIGNING_KEY and
#                           APT_NEXT_SIGNING_KEY, in that order, into FILE
#   keyring_fingerprints FILE   the fingerprints of a keyring's keys
#   use_signing_key         imports it into a keyring of the caller's own,
#                           removed when the caller exits (its exit trap),
#                           and unsets the setting; prints nothing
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
        [ -n "${!setting:-}" ] || { rm -rf "$home"; fail "$setting holds no key"; }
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
    # shellcheck disable=SC2064 # the folder is the one made now
    trap "gpgconf --kill all; rm -rf '$GNUPGHOME'" EXIT
    gpg --batch --quiet --import <<<"$APT_SIGNING_KEY" 2>/dev/null \
        || fail "APT_SIGNING_KEY is not a secret key gpg can read"
    unset APT_SIGNING_KEY
}

signing_key_fingerprint() {
    gpg --batch --with-colons --list-keys | awk -F: '$1 == "fpr" { print $10; exit }'
}

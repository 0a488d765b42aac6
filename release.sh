#!/usr/bin/env bash
# Installs what is missing, makes the release of debian/changelog's newest
# version into build/release/<version>/, proving each file on the way, then
# one signed SHA256SUMS over it; docs/releasing.md says what each step proves.
#   ./release.sh [--replace]                 every part
#   ./release.sh [--replace] debian|arm64|windows...   those parts alone
# --replace makes anew the parts the folder already holds.
# The keys come from the environment, never the checkout: APT_SIGNING_KEY
# (armoured OpenPGP secret key: the apt repository and SHA256SUMS), with
# APT_SIGNING_PASSPHRASE_FILE when it has a passphrase; APT_NEXT_SIGNING_KEY
# (the repository's next, in the apt-source package's keyring beside it);
# WINDOWS_SIGN_PKCS12 and WINDOWS_SIGN_PASSWORD_FILE (Authenticode). Without
# them each is signed with a throwaway key, not for publishing. Each reaches
# only the steps that sign with it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
replace=()
parts=()
for word in "$@"; do
    case "$word" in
        --replace) replace=(--replace) ;;
        debian | arm64 | windows) parts+=("$word") ;;
        *) echo "usage: ./release.sh [--replace] [debian|arm64|windows...]" >&2; exit 2 ;;
    esac
done
((${#parts[@]})) || parts=(debian arm64 windows)
making() { [[ " ${parts[*]} " == *" $1 "* ]]; }
. tools/lib/steps.sh
. tools/lib/packages.sh
. tools/lib/signing-key.sh
. tools/lib/debian-roots.sh

host_release=$(. /etc/os-release && echo "${VERSION_ID:-}")
if making windows && [ "$host_release" != 12 ]; then
    fail "the Windows part is made on Debian 12, whose Qt source it is built from; this is Debian ${host_release:-?}: ./release.sh debian arm64"
fi

# The keys, kept from every step but those that sign.
apt_key=(APT_SIGNING_KEY APT_SIGNING_PASSPHRASE_FILE APT_NEXT_SIGNING_KEY)
windows_key=(WINDOWS_SIGN_PKCS12 WINDOWS_SIGN_PASSWORD_FILE WINDOWS_SIGN_TIMESTAMP_URL)
declare -A key_settings=()
for setting in "${apt_key[@]}" "${windows_key[@]}"; do
    [ -z "${!setting:-}" ] || key_settings[$setting]=${!setting}
    unset "$setting"
done
# with_keys SETTING... -- COMMAND...: COMMAND with those of the keys' settings
# that are set, in its environment alone.
with_keys() {
    local settings=() setting
    while [ "$1" != -- ]; do
        [ -z "${key_settings[$1]:-}" ] || settings+=("$1=${key_settings[$1]}")
        shift
    done
    shift
    # Exported in a subshell of its own, never on a command line.
    (for setting in "${settings[@]}"; do export "${setting?}"; done; "$@")
}

# Before anything is built: no placeholder in the vendor's details where the
# vendor's keys sign, and the vendor's OpenPGP key signs. A throwaway key is
# kept for the release folder's life, so that a run that resumes signs as the
# steps it keeps did; --replace makes a new one.
need_packages gnupg
with_keys "${apt_key[@]}" "${windows_key[@]}" -- tools/release/vendor-details.sh
[ -z "${key_settings[APT_SIGNING_KEY]:-}" ] || with_keys "${apt_key[@]}" -- check_signing_key
# throwaway SETTING FILE: the setting's key, a throwaway one kept in FILE.
throwaway() {
    local file="$project_root/build/$2"
    if ((${#replace[@]})) || [ ! -s "$file" ]; then
        throwaway_signing_key "$1"
        mkdir -p "${file%/*}"
        (umask 077 && printenv "$1" >"$file.new") && mv "$file.new" "$file"
        unset "$1"
    fi
    key_settings[$1]=$(cat "$file")
}
# A vendor's key is never followed by a throwaway next one, which users
# would trust and nobody could keep: without APT_NEXT_SIGNING_KEY its
# keyring holds the one key.
if [ -z "${key_settings[APT_SIGNING_KEY]:-}" ]; then
    throwaway APT_SIGNING_KEY throwaway-signing-key.asc
    unset "key_settings[APT_SIGNING_PASSPHRASE_FILE]"
    echo "apt repository and SHA256SUMS: signed with a throwaway key made for this release folder: not for publishing"
    if [ -z "${key_settings[APT_NEXT_SIGNING_KEY]:-}" ]; then
        throwaway APT_NEXT_SIGNING_KEY throwaway-next-signing-key.asc
        echo "the apt repository's next key: a throwaway one made for this release folder: not for publishing"
    fi
fi
# with_public_keys COMMAND...: COMMAND with the repository's keys' public
# halves alone, where it only names them (the apt-source package's keyring).
public_half() {
    local home
    home=$(mktemp -d)
    GNUPGHOME=$home gpg --batch --quiet --import 2>/dev/null && GNUPGHOME=$home gpg --batch --armor --export
    GNUPGHOME=$home gpgconf --kill all
    rm -rf "$home"
}
with_public_keys() {
    local signing next
    signing=$(public_half <<<"${key_settings[APT_SIGNING_KEY]}")
    next=""
    [ -z "${key_settings[APT_NEXT_SIGNING_KEY]:-}" ] || next=$(public_half <<<"${key_settings[APT_NEXT_SIGNING_KEY]}")
    APT_SIGNING_KEY=$signing APT_NEXT_SIGNING_KEY=$next "$@"
}

# What a step's work depends on besides the commit: a run with the same keys
# and settings resumes after the last step that passed.
openpgp_fingerprint() { use_signing_key && signing_key_fingerprint; }
openpgp=$(with_keys "${apt_key[@]}" -- openpgp_fingerprint)
next=none
[ -z "${key_settings[APT_NEXT_SIGNING_KEY]:-}" ] \
    || next=$(APT_SIGNING_KEY=${key_settings[APT_NEXT_SIGNING_KEY]} openpgp_fingerprint)
authenticode=$(sha256sum <"${key_settings[WINDOWS_SIGN_PKCS12]:-/dev/null}")
inputs="commit $(git rev-parse HEAD), on Debian $host_release; OpenPGP key $openpgp, next $next;"
inputs+=" Authenticode key ${authenticode%% *}; timestamps ${key_settings[WINDOWS_SIGN_TIMESTAMP_URL]:-none}"
steps_for release "$inputs" "$( ((${#replace[@]} == 0)) || echo anew)"

# The suite's repository, of the packages the steps made and the previous
# release's, which its pool keeps too, found when it runs.
apt_repository_for() {
    local previous
    previous=$(tools/release/debian/previous-packages.sh "$1")
    read -ra previous <<<"$previous"
    tools/release/debian/apt-repository.sh "$(release_part apt)" "$(debian_suite "$1")" \
        "$(release_part "debian-$1")/${package_name}_"*.deb \
        "$(release_part apt-source)/${package_name}-apt-source_"*.deb "${previous[@]}"
}

packages=release
making windows || packages=debian
making debian || making arm64 || packages=windows

# Qt for Windows, the clean roots and the previous release's packages take
# long the first time, then are cached: made in the background at the lowest
# priority, they take what the steps leave idle.
add_step preflight --always -- tools/release/preflight.sh "${replace[@]}" "${parts[@]}"
add_step "support period" --always -- tools/release/support-period.sh
add_step packages --always -- need_packages_for "$packages"
if making windows; then
    add_step "Qt for Windows' source" -- tools/release/windows/build.sh source
    add_step windows-qt --background -- nice -n 19 tools/release/windows/build.sh qt
fi
if making debian || making arm64; then
    add_step debian-roots --background -- nice -n 19 tools/release/debian/package.sh --roots-only "${debian_releases[@]}"
fi
if making debian; then
    # shellcheck disable=SC2016 # expanded by the shell it starts
    add_step previous-release --background -- nice -n 19 bash -c \
        'for debian; do tools/release/debian/previous-packages.sh "$debian" >/dev/null; done' - "${debian_releases[@]}"
fi
if making debian || making arm64; then
    add_step "source package" --makes="$(release_part source)" -- with_public_keys tools/release/debian/source-package.sh
    add_step "clean roots ready" --awaits=debian-roots --
fi
if making debian; then
    for debian in "${debian_releases[@]}"; do
        add_step "Debian $debian package" --makes="$(release_part "debian-$debian")/*_amd64.*" -- \
            tools/release/debian/package.sh "$debian"
        add_step "Debian $debian reproducible" -- tools/release/debian/reproducible.sh "$debian"
    done
fi
if making arm64; then
    for debian in "${debian_releases[@]}"; do
        add_step "Debian $debian arm64 package" --makes="$(release_part "debian-$debian")/*_arm64.*" -- \
            tools/release/debian/package.sh --host=arm64 "$debian"
        add_step "Debian $debian arm64 reproducible" -- tools/release/debian/reproducible.sh --host=arm64 "$debian"
    done
    add_step "arm64 suite emulated" -- tools/release/arm64/emulated-suite.sh
    for debian in "${debian_releases[@]}"; do
        add_step "Debian $debian arm64 package emulated" -- tools/release/arm64/emulated-package.sh "$debian"
    done
fi
if making debian; then
    add_step "apt-source package" --makes="$(release_part apt-source)" -- tools/release/debian/apt-source-package.sh
    add_step "previous release ready" --awaits=previous-release --
    for debian in "${debian_releases[@]}"; do
        suite=$(debian_suite "$debian")
        add_step "apt repository $suite" --makes="$(release_part apt)/dists/$suite" -- \
            with_keys "${apt_key[@]}" -- apt_repository_for "$debian"
    done
    for debian in "${debian_releases[@]}"; do
        add_step "Debian $debian upgrade" -- with_keys "${apt_key[@]}" -- tools/release/debian/apt-upgrade.sh "$debian"
    done
fi
if making windows; then
    add_step "Qt for Windows ready" --awaits=windows-qt --
    add_step Windows --makes="$(release_part windows)" -- \
        with_keys "${windows_key[@]}" -- tools/release/windows/make-and-prove.sh
fi
add_step "bills of materials" --makes="$release_folder/debian-*/*.deb.cdx.json" -- tools/release/bills-of-materials.sh
add_step SHA256SUMS --makes="$release_folder/SHA256SUMS*" --makes="$release_folder/download-page.md" -- with_keys "${apt_key[@]}" -- tools/release/checksums.sh
run_steps
echo "release $release_version: $(wc -l <"$release_folder/SHA256SUMS") files in $release_folder, each proved"

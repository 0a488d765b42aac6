#!/usr/bin/env bash
# Makes the release of debian/changelog's newest version into
# build/release/<version>/ and proves each of its files on the way; then one
# SHA256SUMS over the folder, signed. Installs what is missing first.
# Prints how long each step took; docs/releasing.md says what each proves.
#   ./release.sh [--replace]                 every part
#   ./release.sh [--replace] debian|arm64|windows...   those parts alone
# --replace makes anew the parts the folder already holds.
# The keys come from the environment, never the checkout: APT_SIGNING_KEY
# (the armoured OpenPGP secret key: the apt repository and SHA256SUMS),
# APT_NEXT_SIGNING_KEY (the one the repository is to be signed with next,
# which the apt-source package's keyring holds beside it), WINDOWS_SIGN_PKCS12 and WINDOWS_SIGN_PASSWORD_FILE (Authenticode). Without
# them each is signed with a throwaway key, and the folder is not for
# publishing.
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
# shellcheck source=tools/lib/steps.sh
. tools/lib/steps.sh
# shellcheck source=tools/lib/packages.sh
. tools/lib/packages.sh
# shellcheck source=tools/lib/signing-key.sh
. tools/lib/signing-key.sh
# shellcheck source=tools/lib/debian-roots.sh
. tools/lib/debian-roots.sh

# The Windows release is built from Debian 12's Qt source.
host_release=$(. /etc/os-release && echo "${VERSION_ID:-}")
if making windows && [ "$host_release" != 12 ]; then
    fail "the Windows part is made on Debian 12, whose Qt source it is built from; this is Debian ${host_release:-?}: ./release.sh debian arm64"
fi

step preflight tools/release/preflight.sh "${replace[@]}" "${parts[@]}"

packages=release
making windows || packages=debian
making debian || making arm64 || packages=windows
step packages need_packages_for "$packages"
rm -rf "$logs_folder"

# Qt for Windows, the clean roots and the previous release's packages take
# long to make the first time and are cached afterwards: made in the
# background at the lowest priority, they take what the steps leave idle.
if making windows; then
    step "Qt for Windows' source" tools/release/windows/build.sh source
    prepare windows-qt tools/release/windows/build.sh qt
fi
if making debian || making arm64; then
    prepare debian-roots tools/release/debian/package.sh --roots-only "${debian_releases[@]}"
fi
if making debian; then
    # shellcheck disable=SC2016 # expanded by the shell it starts
    prepare previous-release bash -c 'for release; do tools/release/debian/previous-release.sh "$release" >/dev/null; done' \
        - "${debian_releases[@]}"
fi

if [ -z "${APT_SIGNING_KEY:-}" ]; then
    throwaway_signing_key
    echo "apt repository and SHA256SUMS: signed with a throwaway key made for this run: not for publishing"
fi
if [ -z "${APT_NEXT_SIGNING_KEY:-}" ]; then
    throwaway_signing_key APT_NEXT_SIGNING_KEY
    echo "the apt repository's next key: a throwaway one made for this run: not for publishing"
fi

if making debian || making arm64; then
    step "source package" tools/release/debian/source-package.sh
    step "clean roots ready" await debian-roots
fi
if making debian; then
    for release in "${debian_releases[@]}"; do
        step "Debian $release package" tools/release/debian/package.sh "$release"
        step "Debian $release reproducible" tools/release/debian/reproducible.sh "$release"
    done
fi
if making arm64; then
    for release in "${debian_releases[@]}"; do
        step "Debian $release arm64 package" tools/release/debian/package.sh --host=arm64 "$release"
        step "Debian $release arm64 reproducible" tools/release/debian/reproducible.sh --host=arm64 "$release"
    done
    step "arm64 suite emulated" tools/release/arm64/emulated-suite.sh
    for release in "${debian_releases[@]}"; do
        step "Debian $release arm64 package emulated" tools/release/arm64/emulated-package.sh "$release"
    done
fi
if making debian; then
    step "apt-source package" tools/release/debian/apt-source-package.sh
    step "previous release ready" await previous-release
    # Each suite's pool keeps the previous release's packages too.
    for release in "${debian_releases[@]}"; do
        previous=$(tools/release/debian/previous-release.sh "$release")
        read -ra previous_packages <<<"$previous"
        step "apt repository $(debian_suite "$release")" tools/release/debian/apt-repository.sh \
            "$(release_part apt)" "$(debian_suite "$release")" "$(release_part "debian-$release")/${package_name}_"*.deb \
            "$(release_part apt-source)/${package_name}-apt-source_"*.deb "${previous_packages[@]}"
    done
    for release in "${debian_releases[@]}"; do
        step "Debian $release upgrade" tools/release/debian/apt-upgrade.sh "$release"
    done
fi
if making windows; then
    step "Qt for Windows ready" await windows-qt
    step Windows tools/release/windows/release.sh
fi

step SHA256SUMS tools/release/checksums.sh
echo "release $release_version: $(wc -l <"$release_folder/SHA256SUMS") files in $release_folder, each proved"

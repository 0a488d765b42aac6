#!/usr/bin/env bash
# Makes the release's Debian source package (a native .dsc and .tar.xz) with
# dpkg-source from a clone of the last commit, into the release's source
# part, which every Debian build of the release is made from. The apt-source
# package's keyring, the release's public keys (throwaway ones in CI), is no
# file of the checkout: it is written into the clone, so every build of the
# source package ships the same bytes.
#   APT_SIGNING_KEY=... APT_NEXT_SIGNING_KEY=... tools/release/debian/source-package.sh
set -euo pipefail
# shellcheck source=tools/lib/signing-key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/signing-key.sh"
started=$SECONDS
# The tarball keeps the modes the clone's files were given, which the umask
# decides: the usual one, so every builder makes the same bytes.
umask 022
out=$(release_part source)
work=$(mktemp -d)
on_exit rm -rf "$work"
clone_head "$work/$package_name"
archive_keyring "$work/$package_name/debian/$package_name-archive-keyring.pgp"
(cd "$work" && dpkg-source --build "$package_name" >/dev/null)
rm -rf "$out"
mkdir -p "$out"
mv "$work"/*.dsc "$work"/*.tar.* "$out/"
echo "the source package made in $((SECONDS - started)) s, into ${out#"$project_root"/}:"
(cd "$out" && sha256sum -- *)
echo "the apt-source package's keyring: $(keyring_fingerprints "$work/$package_name/debian/$package_name-archive-keyring.pgp" | tr '\n' ' ')"

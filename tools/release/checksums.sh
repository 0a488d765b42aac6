#!/usr/bin/env bash
# The release's last step: SHA256SUMS over every file in the release folder,
# signed with the release's key beside it (SHA256SUMS.asc, a detached
# armoured signature), then both proved: each file against its sum, the
# signature against the key's public half alone.
#   APT_SIGNING_KEY=... tools/release/checksums.sh
set -euo pipefail
# shellcheck source=tools/lib/signing-key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/signing-key.sh"
[ -d "$release_folder" ] || fail "no release folder $release_folder"
use_signing_key
cd "$release_folder"
rm -f SHA256SUMS SHA256SUMS.asc
find . -type f -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum >"$GNUPGHOME/SHA256SUMS"
mv "$GNUPGHOME/SHA256SUMS" SHA256SUMS
gpg --batch --quiet --yes --armor --detach-sign -o SHA256SUMS.asc SHA256SUMS

sha256sum --check --quiet --strict SHA256SUMS
gpg --batch --quiet --export >"$GNUPGHOME/public.gpg"
gpgv --keyring "$GNUPGHOME/public.gpg" SHA256SUMS.asc SHA256SUMS 2>&1 | sed 's/^gpgv: /SHA256SUMS.asc: /'
echo "SHA256SUMS: $(wc -l <SHA256SUMS) files, each matching its sum, signed by $(signing_key_fingerprint)"
count files "$(wc -l <SHA256SUMS)"

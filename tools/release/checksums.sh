#!/usr/bin/env bash
# The release's last step: SHA256SUMS over every file of the release folder,
# signed beside it (SHA256SUMS.asc), and the download page (download-page.md);
# then proved: each file against its sum, the signature against the key's
# public half alone, and each download as a user checks it, alone in a
# folder with the sums, their signature and the key.
# A download keeps a file's name, not its folder: SHA256SUMS names each file
# by its name alone, so no two may share one, but the apt repository's by
# their path (apt/...): they go to the apt host as one tree, which apt
# checks by its own signed indexes.
#   APT_SIGNING_KEY=... tools/release/checksums.sh
set -euo pipefail
# shellcheck source=tools/lib/signing-key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/signing-key.sh"
[ -d "$release_folder" ] || fail "no release folder $release_folder"
use_signing_key
cd "$release_folder"
rm -f SHA256SUMS SHA256SUMS.asc download-page.md
fingerprint=$(signing_key_fingerprint)
keyring=${package_name}-archive-keyring.gpg
shopt -s nullglob
# What a user downloads: the Debian packages without their debugging symbols.
downloads=(windows/*.exe windows/*.zip debian-*/"${package_name}"_*.deb)
shopt -u nullglob
{
    echo "# $package_name $release_version"
    echo
    echo "Signed with the OpenPGP key $(gpg --batch --with-colons --list-keys | awk -F: '$1 == "uid" { print $10; exit }'),"
    echo "fingerprint \`$fingerprint\`. Check the key's fingerprint before trusting it:"
    echo "\`gpg --show-keys $keyring\`."
    echo
    echo "| file | SHA-256 |"
    echo "|---|---|"
    for file in "${downloads[@]}"; do
        echo "| ${file##*/} | \`$(sha256sum <"$file" | cut -c 1-64)\` |"
    done
    echo "| SHA256SUMS, SHA256SUMS.asc | the sums of every file, signed |"
    echo "| $keyring | the key (also on the apt host) |"
    echo
    echo "To check a file you downloaded, in its folder with SHA256SUMS, SHA256SUMS.asc and the key"
    echo "(gpgv is in Debian's package of that name, which Debian 13 does not install by itself):"
    echo
    echo '```sh'
    echo "gpgv --keyring ./$keyring SHA256SUMS.asc SHA256SUMS"
    echo "sha256sum --ignore-missing -c SHA256SUMS"
    echo '```'
} >download-page.md

view="$GNUPGHOME/view"
mkdir "$view"
while IFS= read -r file; do
    [ ! -L "$view/${file##*/}" ] || fail "two files of the release are named ${file##*/}: $(readlink "$view/${file##*/}") and $file"
    ln -s "$release_folder/$file" "$view/${file##*/}"
done < <(find . -path ./apt -prune -o -type f -printf '%P\n' | LC_ALL=C sort)
[ ! -d apt ] || ln -s "$release_folder/apt" "$view/apt"
(cd "$view" && find -L . -type f -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum) >"$GNUPGHOME/SHA256SUMS"
mv "$GNUPGHOME/SHA256SUMS" SHA256SUMS
gpg --batch --quiet --yes --armor --detach-sign -o SHA256SUMS.asc SHA256SUMS

[ "$(wc -l <SHA256SUMS)" -eq "$(find . -type f ! -name 'SHA256SUMS*' | wc -l)" ] \
    || fail "SHA256SUMS does not list every file of $release_folder"
(cd "$view" && sha256sum --check --quiet --strict "$release_folder/SHA256SUMS")
gpg --batch --quiet --export >"$GNUPGHOME/$keyring"
gpgv --keyring "$GNUPGHOME/$keyring" SHA256SUMS.asc SHA256SUMS 2>&1 | sed 's/^gpgv: /SHA256SUMS.asc: /'

for file in "${downloads[@]}"; do
    user="$GNUPGHOME/user"
    rm -rf "$user"
    mkdir "$user"
    cp "$file" SHA256SUMS SHA256SUMS.asc "$GNUPGHOME/$keyring" "$user/"
    checked=$(cd "$user" && gpgv --keyring "./$keyring" SHA256SUMS.asc SHA256SUMS 2>&1 \
        && sha256sum --ignore-missing -c SHA256SUMS 2>&1) \
        || fail "${file##*/}, downloaded alone, does not check: $checked"
    [ "$(tail -n 1 <<<"$checked")" = "${file##*/}: OK" ] || fail "${file##*/}, downloaded alone: $checked"
    if [ "$file" = "${downloads[0]}" ]; then
        echo "a user with ${file##*/}, SHA256SUMS, SHA256SUMS.asc and $keyring:"
        printf '$ %s\n' "gpgv --keyring ./$keyring SHA256SUMS.asc SHA256SUMS && sha256sum --ignore-missing -c SHA256SUMS"
        echo "$checked"
    fi
done
echo "SHA256SUMS: $(wc -l <SHA256SUMS) files, each matching its sum, signed by $fingerprint; ${#downloads[@]} downloads each checked alone as a user checks it (download-page.md)"
count files "$(wc -l <SHA256SUMS)"

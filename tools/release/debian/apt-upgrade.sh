#!/usr/bin/env bash
# Proves that a user who follows docs/packaging.md gets this release from
# the release's apt repository: in a fresh copy of a standard Debian root
# (what a standard install holds: wget, no curl), a user with sudo runs the
# document's own lines, the blocks marked ```sh apt:add, apt:install,
# apt:upgrade and apt:remove, with the vendor's address (vendor.cmake)
# swapped for a web server on loopback. First the previous release
# (tools/release/debian/previous-release.sh) is served from a repository
# signed with the release's key, and installed; then two tampered copies of
# the release's repository, which apt must refuse (one whose signature
# does not verify, one whose package does not match the signed index);
# then the release's repository itself, whose upgrade must bring every file
# of the new package and leave none that only the old one had; and the
# remove lines must leave the root's files as they were. The release's
# repository, $(release_part apt), is only ever copied. Its key is
# APT_SIGNING_KEY, as tools/release/debian/apt-repository.sh took it;
# without one, a throwaway key signs the previous release and a copy of the
# release's repository, re-indexed. The whole log goes to
# $logs_folder/upgrade-<release>/; apt's words at each turn are printed.
#   [APT_SIGNING_KEY=...] tools/release/debian/apt-upgrade.sh 12|13
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
# shellcheck source=tools/lib/signing-key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/signing-key.sh"
[ $# -eq 1 ] || fail "usage: [APT_SIGNING_KEY=...] tools/release/debian/apt-upgrade.sh 12|13"
release=$1
# Handed to the repository step alone: nothing else run here (the previous
# release's build among them) has the key in its environment.
signing_key=${APT_SIGNING_KEY:-}
unset APT_SIGNING_KEY
suite=$(debian_suite "$release")
started=$SECONDS
document="$project_root/docs/packaging.md"
# The address the document's lines name, as vendor.cmake gives it.
vendor_address="https://$(vendor_detail VENDOR_WEB)"
repository=$(release_part apt)
[ -f "$repository/dists/$suite/InRelease" ] \
    || fail "no $suite in the release's apt repository $repository: tools/release/debian/apt-repository.sh makes it"
shopt -s nullglob
packages=("$repository/pool/$suite/main/${package_name}_"*_amd64.deb)
shopt -u nullglob
((${#packages[@]} == 1)) || fail "$repository holds ${#packages[@]} amd64 packages of $package_name for $suite, not one"
current=${packages[0]}

# document_lines NAME: the lines of the one block in docs/packaging.md
# that opens with ```sh apt:NAME, up to its closing fence.
document_lines() {
    awk -v open="\`\`\`sh apt:$1" '
        $0 == open { marks++; inside = 1; next }
        inside && /^```/ { inside = 0; closed++; next }
        inside { print }
        END { exit !(marks == 1 && closed == 1) }' "$document" \
        || fail "docs/packaging.md must hold one block opening with \`\`\`sh apt:$1, closed by \`\`\`: the $1 lines the upgrade proof runs"
}

log="$logs_folder/upgrade-$release"
rm -rf "$log"
mkdir -p "$log"
work=$(mktemp -d)
export GNUPGHOME="$work/gnupg"
on_exit rm -rf "$work"
on_exit gpgconf --kill all
mkdir -m 700 "$GNUPGHOME"
proof="$work/proof"
mkdir -p "$proof/lines" "$proof/repositories"
for lines in add install upgrade remove; do
    document_lines "$lines" >"$proof/lines/$lines.sh"
    [ -s "$proof/lines/$lines.sh" ] || fail "docs/packaging.md's apt:$lines block is empty"
done
grep -qF "$vendor_address/" "$proof/lines/add.sh" \
    || fail "docs/packaging.md's apt:add lines do not name the vendor's address, $vendor_address (vendor.cmake's VENDOR_WEB)"

previous=$("$project_root/tools/release/debian/previous-release.sh" "$release")
standard=$(debian_root "$release" standard)

# What the release's repository holds, to show the proof left it so.
contents() { (cd "$repository" && find . -type f -exec sha256sum {} + | sort -k 2); }
contents >"$work/release-before"

# The repository as it was, then the release's, and two copies of the
# latter tampered with.
repositories="$proof/repositories"
cp -a "$repository" "$repositories/current"
resign=()
if [ -z "$signing_key" ]; then
    throwaway_signing_key
    signing_key=$APT_SIGNING_KEY
    unset APT_SIGNING_KEY
    resign=("$repository/pool/$suite/main/"*.deb)
    echo "APT_SIGNING_KEY is not set: a throwaway key signs the previous release and a copy of the release's repository, re-indexed"
fi
# Dated as the previous release was, before the release's: apt keeps its
# index when handed a suite dated before it.
previous_dated=$(without_top_entry <"$project_root/debian/changelog" | dpkg-parsechangelog -l - -S Timestamp)
APT_SIGNING_KEY=$signing_key SOURCE_DATE_EPOCH=$previous_dated \
    "$project_root/tools/release/debian/apt-repository.sh" "$repositories/previous" "$suite" "$previous" >"$log/repositories.log"
((${#resign[@]} == 0)) || APT_SIGNING_KEY=$signing_key \
    "$project_root/tools/release/debian/apt-repository.sh" "$repositories/current" "$suite" "${resign[@]}" >>"$log/repositories.log"
unset signing_key
# The user's keyring comes from the previous repository: the release's
# must be signed by the same key, or no upgrade verifies.
fingerprints() { gpg --batch --quiet --with-colons --show-keys "$1" 2>/dev/null | awk -F: '$1 == "fpr" { print $10 }'; }
[ "$(fingerprints "$repositories/previous/laser-calculators-archive-keyring.gpg")" \
    = "$(fingerprints "$repositories/current/laser-calculators-archive-keyring.gpg")" ] \
    || fail "the release's apt repository is not signed with APT_SIGNING_KEY"
cp -a "$repositories/current" "$repositories/bad-signature"
sed -i 's/^Label: .*/&, changed after signing/' "$repositories/bad-signature/dists/$suite/InRelease"
rm "$repositories/bad-signature/dists/$suite/Release" "$repositories/bad-signature/dists/$suite/Release.gpg"
cp -a "$repositories/current" "$repositories/bad-package"
echo "changed after indexing" >>"$repositories/bad-package/pool/$suite/main/${current##*/}"
dpkg-deb --fsys-tarfile "$current" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$proof/current-files"

printf '%s\n' "$(dpkg-deb --field "$previous" Version)" "$(dpkg-deb --field "$current" Version)" \
    "$vendor_address" >"$proof/settings"
cp "$project_root/tools/release/debian/in-root/upgrade-proof.sh" "$proof/"
if ! in_debian_root "$standard" "$proof" upgrade-proof.sh >"$log/proof.log" 2>&1; then
    grep '^proof:' "$log/proof.log" | sed "s/^/[upgrade $release] /" >&2
    tail -n 30 "$log/proof.log" >&2
    fail "Debian $release: the upgrade proof failed (the whole log: $log/proof.log)"
fi
contents | diff "$work/release-before" - >/dev/null || fail "the upgrade proof changed the release's repository $repository"
# apt's words at each turn (apt 3 words some otherwise), and the proof's own.
grep -E '^proof:|^(E|W|Err|Error|Warning):|Hash Sum|unexpected size|BADSIG|NO_PUBKEY|not signed|Unpacking laser-calculators|Setting up laser-calculators|Removing laser-calculators|Purging configuration files for laser-calculators|following (NEW )?packages will be|^(Installing|Upgrading|REMOVING):|^  laser-calculators' \
    "$log/proof.log" | sed "s/^/[upgrade $release] /"
echo "Debian $release: the upgrade through the release's apt repository proved with docs/packaging.md's lines in $((SECONDS - started)) s (log: $log)"

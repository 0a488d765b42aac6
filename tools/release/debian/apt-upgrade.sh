#!/usr/bin/env bash
# Proves that a user who follows docs/packaging.md gets this release from
# its apt repository, and every release and signing key after it: in a
# fresh standard Debian root (wget, no curl), a user with sudo runs the
# document's ```sh apt:NAME blocks as they stand, the vendor's address
# served over TLS on the root's loopback (in-root/upgrade-proof.sh says what
# each turn proves), from repositories made here with apt-repository.sh.
# The release's repository is only ever copied; without APT_SIGNING_KEY and
# APT_NEXT_SIGNING_KEY, a throwaway pair signs the previous release and a
# re-indexed copy of the release's. Log in step_logs; apt's words at each
# turn are printed.
#   [APT_SIGNING_KEY=... APT_NEXT_SIGNING_KEY=...] tools/release/debian/apt-upgrade.sh 12|13
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
# shellcheck source=tools/lib/signing-key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/signing-key.sh"
[ $# -eq 1 ] || fail "usage: [APT_SIGNING_KEY=... APT_NEXT_SIGNING_KEY=...] tools/release/debian/apt-upgrade.sh 12|13"
debian=$1
# Handed to the repository steps alone: nothing else run here (the
# previous release's build among them) has the keys in its environment.
signing_key=${APT_SIGNING_KEY:-}
next_key=${APT_NEXT_SIGNING_KEY:-}
unset APT_SIGNING_KEY APT_NEXT_SIGNING_KEY
suite=$(debian_suite "$debian")
started=$SECONDS
document="$project_root/docs/packaging.md"
apt_source="$package_name-apt-source"
vendor_address="https://$(vendor_detail VENDOR_WEB)"
repository=$(release_part apt)
[ -f "$repository/dists/$suite/InRelease" ] \
    || fail "no $suite in the release's apt repository $repository: tools/release/debian/apt-repository.sh makes it"
shopt -s nullglob
packages=("$(release_part "debian-$debian")/${package_name}_"*_amd64.deb)
shopt -u nullglob
((${#packages[@]} == 1)) || fail "$(release_part "debian-$debian") holds ${#packages[@]} amd64 packages of $package_name, not one"
current="$repository/pool/$suite/main/${packages[0]##*/}"
[ -f "$current" ] || fail "the release's apt repository holds no ${packages[0]##*/} for $suite"
current_source="$repository/$apt_source.deb"
[ -f "$current_source" ] || fail "the release's apt repository holds no $apt_source.deb"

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

log=$(step_logs "upgrade-$debian")
work=$(mktemp -d)
export GNUPGHOME="$work/gnupg"
on_exit rm -rf "$work"
on_exit gpgconf --kill all
mkdir -m 700 "$GNUPGHOME"
proof="$work/proof"
mkdir -p "$proof/lines" "$proof/repositories" "$proof/packages"
for lines in add-by-hand add install upgrade remove; do
    document_lines "$lines" >"$proof/lines/$lines.sh"
    [ -s "$proof/lines/$lines.sh" ] || fail "docs/packaging.md's apt:$lines block is empty"
done
for lines in add-by-hand add; do
    grep -qF "$vendor_address/" "$proof/lines/$lines.sh" \
        || fail "docs/packaging.md's apt:$lines lines do not name the vendor's address, $vendor_address (vendor.cmake's VENDOR_WEB)"
done

previous=$("$project_root/tools/release/debian/previous-packages.sh" "$debian")
standard=$(debian_root "$debian" standard)

# What the release's repository holds, to show the proof left it so.
contents() { (cd "$repository" && find . -type f -exec sha256sum {} + | sort -k 2); }
contents >"$work/release-before"

# stand_in DEB VERSION OUT [KEYRING]: DEB at another version into the
# folder OUT, an apt-source package with KEYRING as its keyring.
stand_in() {
    local tree
    tree=$(mktemp -d -p "$work")
    dpkg-deb --raw-extract "$1" "$tree"
    sed -i "s/^Version: .*/Version: $2/" "$tree/DEBIAN/control"
    if [ -n "${4:-}" ]; then
        cp "$4" "$tree/usr/share/$apt_source/$package_name-archive-keyring.pgp"
        (cd "$tree" && find usr -type f -exec md5sum {} + | sort -k 2) >"$tree/DEBIAN/md5sums"
    fi
    dpkg-deb --root-owner-group --build "$tree" "$3" >/dev/null
    rm -rf "$tree"
}

repositories="$proof/repositories"
cp -a "$repository" "$repositories/current"
if [ -z "$signing_key" ] || [ -z "$next_key" ]; then
    throwaway_signing_key
    throwaway_signing_key APT_NEXT_SIGNING_KEY
    signing_key=$APT_SIGNING_KEY next_key=$APT_NEXT_SIGNING_KEY
    archive_keyring "$work/both.pgp"
    unset APT_SIGNING_KEY APT_NEXT_SIGNING_KEY
    mkdir "$work/resigned"
    stand_in "$current_source" "$(dpkg-deb --field "$current_source" Version)" "$work/resigned" "$work/both.pgp"
    rm "$repositories/current/pool/"*/main/"${apt_source}"_*.deb
    APT_SIGNING_KEY=$signing_key "$project_root/tools/release/debian/apt-repository.sh" \
        "$repositories/current" "$suite" "$work/resigned/"*.deb >>"$log/repositories.log"
    current_source="$repositories/current/$apt_source.deb"
    echo "APT_SIGNING_KEY or APT_NEXT_SIGNING_KEY is not set: a throwaway pair signs the previous release and a copy of the release's repository, re-indexed"
fi
APT_SIGNING_KEY=$signing_key APT_NEXT_SIGNING_KEY="" archive_keyring "$work/signing.pgp"
APT_SIGNING_KEY=$next_key APT_NEXT_SIGNING_KEY="" archive_keyring "$work/next.pgp"
unknown_key=""
throwaway_signing_key unknown_key
# The release's repository is signed by its key, and its apt-source
# package holds that key and the next, or no user's keyring follows.
gpgv --keyring "$work/signing.pgp" "$repositories/current/dists/$suite/InRelease" >/dev/null 2>&1 \
    || fail "the release's apt repository is not signed with APT_SIGNING_KEY"
dpkg-deb --fsys-tarfile "$current_source" | tar -x -O "./usr/share/$apt_source/$package_name-archive-keyring.pgp" >"$work/release.pgp"
release_keys=$(keyring_fingerprints "$work/release.pgp")
[ "$release_keys" = "$(keyring_fingerprints "$work/signing.pgp"; keyring_fingerprints "$work/next.pgp")" ] \
    || fail "the release's $apt_source package does not hold APT_SIGNING_KEY's and APT_NEXT_SIGNING_KEY's keys, in that order"

# The stand-ins: the previous release's apt-source package (1.0.0 had none)
# with the release's key alone; the next release's programs and apt-source
# package, a version up, with the next key alone; one more release of the
# programs, for the repository signed by a key nobody published; and one
# more apt-source package for an administrator to upgrade to.
current_version=$(dpkg-deb --field "$current" Version)
source_version=$(dpkg-deb --field "$current_source" Version)
stand_in "$current_source" "$previous_version" "$proof/packages" "$work/signing.pgp"
stand_in "$current" "$current_version+1" "$proof/packages"
stand_in "$current" "$current_version+2" "$proof/packages"
stand_in "$current_source" "$source_version+1" "$proof/packages" "$work/next.pgp"
stand_in "$current_source" "$source_version+2" "$proof/packages" "$work/next.pgp"
cp "$previous" "$current" "$current_source" "$proof/packages/"
# The keyrings the user's must be at each turn, byte for byte.
mkdir "$proof/keyrings"
cp "$work/signing.pgp" "$work/release.pgp" "$work/next.pgp" "$proof/keyrings/"
in_packages() { echo "$proof/packages/${1}_$2_$3.deb"; }

# Dated as the previous release was, before the release's: apt keeps its
# index when handed a suite dated before it.
previous_dated=$(without_top_entry <"$project_root/debian/changelog" | dpkg-parsechangelog -l - -S Timestamp)
APT_SIGNING_KEY=$signing_key SOURCE_DATE_EPOCH=$previous_dated \
    "$project_root/tools/release/debian/apt-repository.sh" "$repositories/previous" "$suite" \
    "$previous" "$(in_packages "$apt_source" "$previous_version" all)" >>"$log/repositories.log"
cp -a "$repositories/current" "$repositories/rotated"
APT_SIGNING_KEY=$next_key "$project_root/tools/release/debian/apt-repository.sh" "$repositories/rotated" "$suite" \
    "$(in_packages "$package_name" "$current_version+1" amd64)" "$(in_packages "$apt_source" "$source_version+1" all)" \
    >>"$log/repositories.log"
# Signed by a key no keyring holds: a release after the next, signed anew.
cp -a "$repositories/rotated" "$repositories/unknown-key"
APT_SIGNING_KEY=$next_key "$project_root/tools/release/debian/apt-repository.sh" "$repositories/unknown-key" "$suite" \
    "$(in_packages "$package_name" "$current_version+2" amd64)" >>"$log/repositories.log"
(
    APT_SIGNING_KEY=$unknown_key
    use_signing_key
    cd "$repositories/unknown-key/dists/$suite"
    gpg --batch --quiet --yes --digest-algo SHA512 --clearsign -o InRelease Release
    gpg --batch --quiet --yes --digest-algo SHA512 --armor --detach-sign -o Release.gpg Release
)
unset signing_key next_key unknown_key

cp -a "$repositories/current" "$repositories/bad-signature"
sed -i 's/^Label: .*/&, changed after signing/' "$repositories/bad-signature/dists/$suite/InRelease"
rm "$repositories/bad-signature/dists/$suite/Release" "$repositories/bad-signature/dists/$suite/Release.gpg"
cp -a "$repositories/current" "$repositories/bad-package"
echo "changed after indexing" >>"$repositories/bad-package/pool/$suite/main/${current##*/}"
dpkg-deb --fsys-tarfile "$current" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$proof/current-files"

{
    printf '%s=%q\n' previous_version "$(dpkg-deb --field "$previous" Version)" \
        current_version "$current_version" next_version "$current_version+1" \
        previous_source_version "$previous_version" source_version "$source_version" \
        next_source_version "$source_version+1" later_source_version "$source_version+2" \
        vendor_address "$vendor_address" release_keys "$release_keys" \
        signing_key "$(keyring_fingerprints "$work/signing.pgp")" next_key "$(keyring_fingerprints "$work/next.pgp")"
    printf '%s=%q\n' changelog_heading "$(head -n 1 "$project_root/debian/changelog")"
} >"$proof/settings"
cp "$project_root/tools/release/debian/in-root/upgrade-proof.sh" "$project_root/tools/release/debian/in-root/repository-server.py" "$proof/"
if ! in_debian_root "$standard" "$proof" upgrade-proof.sh >"$log/proof.log" 2>&1; then
    grep '^proof:' "$log/proof.log" | sed "s/^/[upgrade $debian] /" >&2
    tail -n 30 "$log/proof.log" >&2
    fail "Debian $debian: the upgrade proof failed (the whole log: $log/proof.log)"
fi
contents | diff "$work/release-before" - >/dev/null || fail "the upgrade proof changed the release's repository $repository"
# apt's words at each turn (apt 3 words some otherwise), and the proof's own.
grep -E '^proof:|^(E|W|Err|Error|Warning):|Hash Sum|unexpected size|BADSIG|NO_PUBKEY|Missing key|not signed|configured multiple times|Unpacking laser-calculators|Setting up laser-calculators|Removing laser-calculators|Purging configuration files for laser-calculators|following (NEW )?packages will be|^(Installing|Upgrading|REMOVING):|^  laser-calculators' \
    "$log/proof.log" | sed "s/^/[upgrade $debian] /"
echo "Debian $debian: the upgrade through the release's apt repository proved with docs/packaging.md's lines in $((SECONDS - started)) s (log: $log)"

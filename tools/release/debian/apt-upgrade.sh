#!/usr/bin/env bash
# Proves that a user who added the project's apt repository as
# docs/packaging.md says gets this release by `apt-get upgrade`: in a fresh
# copy of the clean minimal root of a Debian release, the previous release
# (tools/release/debian/previous-release.sh) is installed from a repository that the
# release step (tools/release/debian/apt-repository.sh) made and signed with a throwaway
# key; then this release's packages, which tools/release/debian/package.sh
# left in build/debian/<release>/ (and, cross-built for other
# architectures, in build/debian/<release>-<architecture>/), arrive in it,
# and `apt-get upgrade` installs the new one. Every file the new package
# lists is there, none that only the old one listed is left, and after
# purging it, what it pulled in and the repository's entry, the root holds
# the same files as before. On the way,
# apt must refuse the repository when its signature does not verify, and a
# package that does not match the signed index. Prints apt's own words.
#   tools/release/debian/apt-upgrade.sh 12|13
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
[ $# -eq 1 ] || fail "usage: tools/release/debian/apt-upgrade.sh 12|13"
release=$1
suite=$(debian_suite "$release")
started=$SECONDS
current=$(echo "$project_root/build/debian/$release"/laser-calculators_*_amd64.deb)
[ -f "$current" ] || fail "no package in build/debian/$release: tools/release/debian/package.sh $release makes it"
# The packages cross-built for the release go into the repository too.
shopt -s nullglob
other_architectures=("$project_root/build/debian/$release"-*/laser-calculators_*.deb)
shopt -u nullglob
previous=$("$project_root/tools/release/debian/previous-release.sh" "$release")
minbase=$(debian_root "$release" minbase)

work=$(mktemp -d)
export GNUPGHOME="$work/gnupg"
trap 'gpgconf --kill all 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --pinentry-mode loopback --passphrase '' \
    --quick-gen-key "laser-calculators throwaway test key <support@example.com>" ed25519 sign 1d
APT_SIGNING_KEY=$(gpg --batch --armor --export-secret-keys)
export APT_SIGNING_KEY

# The repository as it was, then as the release step leaves it, and two
# copies of the latter tampered with.
repositories="$work/proof/repositories"
mkdir -p "$repositories"
"$project_root/tools/release/debian/apt-repository.sh" "$repositories/previous" "$suite" "$previous"
cp -a "$repositories/previous" "$repositories/current"
"$project_root/tools/release/debian/apt-repository.sh" "$repositories/current" "$suite" "$current" "${other_architectures[@]}"
unset APT_SIGNING_KEY
cp -a "$repositories/current" "$repositories/bad-signature"
sed -i 's/^Label: .*/&, changed after signing/' "$repositories/bad-signature/dists/$suite/InRelease"
rm "$repositories/bad-signature/dists/$suite/Release" "$repositories/bad-signature/dists/$suite/Release.gpg"
cp -a "$repositories/current" "$repositories/bad-package"
echo "changed after indexing" >>"$repositories/bad-package/pool/$suite/main/${current##*/}"
dpkg-deb --fsys-tarfile "$current" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$work/proof/current-files"

cat >"$work/proof/proof.sh" <<EOF
suite=$suite previous_version=$(dpkg-deb --field "$previous" Version) current_version=$(dpkg-deb --field "$current" Version)
EOF
cat >>"$work/proof/proof.sh" <<'EOF'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
proof() { echo "proof: $*"; }
refused() { echo "proof: FAILED: $*"; exit 1; }
# The root's files, less what apt and dpkg keep of their own state.
files() {
    find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /srv \
        -o -path /var/lib/apt -o -path /var/cache -o -path /var/log -o -path /var/lib/dpkg \) -prune -o -print | sort
}
installed() { dpkg-query -W -f='${Version}' laser-calculators 2>/dev/null || true; }
serve() { ln -sfn "/srv/work/repositories/$1" /srv/laser-calculators; }
files >/srv/work/before

# As docs/packaging.md tells a user, with the repository at a file: URI.
serve previous
[ -d /etc/apt/keyrings ] || refused "the root has no /etc/apt/keyrings"
cp /srv/laser-calculators/laser-calculators-archive-keyring.gpg /etc/apt/keyrings/laser-calculators.gpg
cat >/etc/apt/sources.list.d/laser-calculators.sources <<SOURCES
Types: deb
URIs: file:/srv/laser-calculators
Suites: $suite
Components: main
Signed-By: /etc/apt/keyrings/laser-calculators.gpg
SOURCES
apt-get update -q
apt-get install -y -q --no-install-recommends laser-calculators
[ "$(installed)" = "$previous_version" ] || refused "laser-calculators $previous_version is not installed"
proof "laser-calculators $(installed) installed from the repository"
dpkg -L laser-calculators | grep -vx '/\.' | sort >/srv/work/previous-files

serve bad-signature
# apt warns and keeps the index it had; --error-on=any makes that a failure.
if apt-get update -q --error-on=any; then refused "apt took a repository whose signature does not verify"; fi
[ "$(apt-cache policy laser-calculators | sed -n 's/^ *Candidate: //p')" = "$previous_version" ] \
    || refused "apt offers a version from a repository whose signature does not verify"
proof "a repository whose signature does not verify refused; laser-calculators $(installed) kept"

serve bad-package
apt-get update -q
if apt-get upgrade -y -q; then refused "apt installed a package that does not match the index"; fi
[ "$(installed)" = "$previous_version" ] || refused "a package that does not match the index was installed"
proof "a package that does not match the signed index refused; laser-calculators $(installed) kept"

serve current
apt-get update -q
apt-get upgrade -y -q
[ "$(installed)" = "$current_version" ] || refused "apt-get upgrade did not bring laser-calculators $current_version"
dpkg -L laser-calculators | grep -vx '/\.' | sort >/srv/work/upgraded-files
diff /srv/work/current-files /srv/work/upgraded-files >/dev/null || refused "dpkg lists other files than the package holds"
while read -r path; do
    [ -e "$path" ] || refused "$path is lost in the upgrade"
done </srv/work/upgraded-files
comm -23 /srv/work/previous-files /srv/work/upgraded-files | while read -r path; do
    [ -d "$path" ] || [ ! -e "$path" ] || refused "$path of $previous_version is left after the upgrade"
done
proof "apt-get upgrade brought laser-calculators $(installed): all $(wc -l </srv/work/upgraded-files) paths of the package there, none of $previous_version's alone left ($(comm -23 /srv/work/previous-files /srv/work/upgraded-files | wc -l) gone)"

apt-get purge -y -q laser-calculators
apt-get autoremove --purge -y -q
rm /etc/apt/sources.list.d/laser-calculators.sources /etc/apt/keyrings/laser-calculators.gpg
files >/srv/work/after
diff /srv/work/before /srv/work/after || refused "the root's files differ from before the installation"
proof "laser-calculators purged with what it pulled in, the repository removed: the root holds the files it held before"
EOF
if ! in_debian_root "$minbase" "$work/proof" proof.sh >"$work/proof.log" 2>&1; then
    tail -n 40 "$work/proof.log" >&2
    fail "Debian $release: the upgrade proof failed"
fi
# apt's words at each turn, and the proof's own.
grep -E '^proof:|^(E|W|Err):|Hash Sum|BADSIG|NO_PUBKEY|not signed|Unpacking laser-calculators|Setting up laser-calculators|Removing laser-calculators|Purging configuration files for laser-calculators|following packages will be|^  laser-calculators' \
    "$work/proof.log" | sed "s/^/[upgrade $release] /"
echo "Debian $release: the upgrade from the apt repository proved in $((SECONDS - started)) s"

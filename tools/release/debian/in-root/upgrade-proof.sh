#!/usr/bin/env bash
# Run by tools/release/debian/apt-upgrade.sh in a fresh standard Debian
# root: a user with sudo runs docs/packaging.md's lines as they stand, the
# vendor's address a TLS server on the loopback of a network of the proof's
# own, and the proof checks what each turn leaves. /srv/work holds the
# settings (name=value lines), the repositories to serve, the stand-in
# packages (packages/), the document's lines (lines/NAME.sh), the paths the
# new package holds (current-files) and the server (repository-server.py).
#   bash /srv/work/upgrade-proof.sh   (in the root, as its root)
# shellcheck disable=SC2154 # the settings' names, which apt-upgrade.sh writes
set -euo pipefail
# shellcheck disable=SC1091 # written by apt-upgrade.sh
. /srv/work/settings
export DEBIAN_FRONTEND=noninteractive
proof() { echo "proof: $*"; }
fail() {
    echo "proof: FAIL: $*"
    exit 1
}
source_file=/etc/apt/sources.list.d/laser-calculators.sources
keyring=/usr/share/keyrings/laser-calculators-archive-keyring.gpg
vendor_host=${vendor_address#https://}
vendor_host=${vendor_host%%/*}
# The root's files, less what apt, dpkg and ucf keep of their own state
# (ucf keeps old copies of its hash file).
files() {
    find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /srv \
        -o -path /var/lib/apt -o -path /var/cache -o -path /var/log -o -path /var/lib/dpkg -o -path /var/lib/ucf \) \
        -prune -o -print | sort
}
installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Version}' "${1:-laser-calculators}" 2>/dev/null | sed -n 's/^ii  *//p'; }
candidate() { apt-cache policy laser-calculators | sed -n 's/^ *Candidate: //p'; }
package_file() { echo /srv/work/packages/"$1_$2"_*.deb; }
# holds NAME: the user's keyring is keyrings/NAME.pgp (signing: the
# release's key; release: it and the next; next: the next alone).
holds() { cmp -s "$keyring" "/srv/work/keyrings/$1.pgp"; }

if [ "${1:-}" != --in-private-network ]; then
    # The system as the Debian installer leaves a standard one whose root has
    # no password: its updates in, sudo, and a user in group sudo (asked for
    # no password here, and answering yes to apt), the host's name in
    # /etc/hosts. The user has used sudo before, so its first use leaves
    # nothing new. The user runs the lines, not root: a write to a system
    # file that skips sudo fails as it would.
    apt-get update -q
    apt-get full-upgrade -y -q
    apt-get install -y -q sudo ca-certificates openssl
    echo "127.0.1.1 $(hostname)" >>/etc/hosts
    useradd --create-home --shell /bin/bash --groups sudo user
    echo 'user ALL=(ALL:ALL) NOPASSWD: ALL' >/etc/sudoers.d/user
    echo 'APT::Get::Assume-Yes "true";' >/etc/apt/apt.conf.d/90user-answers-yes
    echo 'debconf debconf/frontend select Noninteractive' | debconf-set-selections
    runuser -l user -c 'sudo true'
    command -v wget >/dev/null || fail "the standard root has no wget"
    curl_status=0
    command -v curl >/dev/null || curl_status=$?
    ((curl_status != 0)) || fail "the root has curl ($(command -v curl)), which a standard Debian install does not"
    proof "command -v curl exits $curl_status in the root (a standard Debian install has no curl); command -v wget: $(command -v wget)"

    # The proof's network reaches nothing but itself, Debian's archive not
    # either: what the programs' packages need from it is installed now, as
    # the packages would install it, and kept; then the system's sources
    # are set aside, so that apt's words are the vendor repository's alone.
    automatic=$(apt-mark showauto | sort)
    apt-get install -y -q "$(package_file laser-calculators "$previous_version")"
    apt-get install -y -q "$(package_file laser-calculators "$current_version")"
    apt-get purge -y -q laser-calculators
    comm -13 <(echo "$automatic") <(apt-mark showauto | sort) | xargs -r apt-mark manual >/dev/null
    mkdir /srv/work/debian-sources
    [ ! -e /etc/apt/sources.list ] || mv /etc/apt/sources.list /srv/work/debian-sources/
    find /etc/apt/sources.list.d -type f -exec mv -t /srv/work/debian-sources/ {} +
    apt-get update -q

    mkdir -m 700 /srv/work/tls
    (
        cd /srv/work/tls
        openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "/CN=upgrade proof authority" \
            -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign -keyout authority.key -out authority.crt
        openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=$vendor_host" -keyout server.key -out server.csr
        printf 'subjectAltName=DNS:%s\nextendedKeyUsage=serverAuth\n' "$vendor_host" >server.ext
        openssl x509 -req -in server.csr -CA authority.crt -CAkey authority.key -CAcreateserial -days 2 \
            -extfile server.ext -out server.crt
    ) 2>/srv/work/tls.log
    cp /srv/work/tls/authority.crt /usr/local/share/ca-certificates/upgrade-proof-authority.crt
    update-ca-certificates >/dev/null
    echo "127.0.0.1 $vendor_host" >>/etc/hosts
    files >/srv/work/before
    exec unshare --net bash "$0" --in-private-network
fi
ip link set lo up

# The vendor's web server. It answers apt's If-Modified-Since by the files'
# times, so each repository served is published later than the one before,
# by a second (the times' grain) at least.
mkdir /srv/www
python3 -u /srv/work/repository-server.py /srv/work/tls/server.crt /srv/work/tls/server.key >/srv/work/server.log 2>&1 &
server=$!
trap 'kill "$server" && wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    ! grep -q '^serving' /srv/work/server.log || break
    sleep 0.1
done
grep -q '^serving' /srv/work/server.log || fail "the web server did not start within 10 s: $(cat /srv/work/server.log)"
published=$(date +%s)
serve() {
    published=$((published + 1))
    find "/srv/work/repositories/$1" -exec touch --no-dereference --date="@$published" {} +
    ln -sfn "/srv/work/repositories/$1" /srv/www/apt
}
proof "docs/packaging.md's lines run as written by a user with sudo; $vendor_host is $(getent hosts "$vendor_host" | awk '{ print $1 }') here, served over TLS with a certificate of an authority the root trusts"

# user_runs LINES: the user runs the document's lines, stopping at the
# first that fails, as one typing them would.
declare -A shown
user_runs() {
    [ -n "${shown[$1]:-}" ] || sed "s/^/proof: $1 | /" "/srv/work/lines/$1.sh"
    shown[$1]=1
    runuser -l user -c "bash -e /srv/work/lines/$1.sh"
}
# clean_update: apt update, which must say nothing but what it fetched.
clean_update() {
    apt-get update -q --error-on=any >/srv/work/update.log 2>&1 || { cat /srv/work/update.log; return 1; }
    cat /srv/work/update.log
    ! grep -E '^(W|E|N):|configured multiple times' /srv/work/update.log
}

# By hand first, as users of the earlier releases added the repository.
serve previous
user_runs add-by-hand || fail "docs/packaging.md's lines adding the repository by hand failed"
user_runs install || fail "docs/packaging.md's install lines failed"
[ "$(installed)" = "$previous_version" ] || fail "laser-calculators $previous_version is not installed"
proof "laser-calculators $(installed) installed from the repository added by hand"
dpkg -L laser-calculators | grep -vx '/\.' | sort >/srv/work/previous-files

# Then the package's lines, on the same machine: its source replaces the
# one added by hand, and apt has one source for the address, clean.
user_runs add || fail "docs/packaging.md's lines adding the repository by its package failed"
[ "$(installed laser-calculators-apt-source)" = "$previous_source_version" ] || fail "laser-calculators-apt-source $previous_source_version is not installed"
[ ! -e /etc/apt/keyrings/laser-calculators.gpg ] || fail "the keyring added by hand is still there"
grep -qx "Suites: $(. /etc/os-release && echo "$VERSION_CODENAME")" "$source_file" || fail "the package's source does not name this release's suite: $(cat "$source_file")"
grep -qx "Signed-By: $keyring" "$source_file" || fail "the package's source does not name its keyring"
[ "$(find /etc/apt/sources.list.d -type f | wc -l)" = 1 ] || fail "more than the package's source: $(ls /etc/apt/sources.list.d)"
user_runs install || fail "docs/packaging.md's install lines failed after the package's"
clean_update | sed 's/^/proof: moved to the package: apt-get update | /' || fail "apt update is not clean after the package replaced the source added by hand"
holds signing || fail "the apt-source package's keyring is not the release's key alone"
proof "laser-calculators-apt-source $(installed laser-calculators-apt-source) replaced the source added by hand: one source, the release's key $signing_key in its keyring"

serve bad-signature
# apt warns and keeps the index it had, so the lines may pass; the
# version must stay, and --error-on=any shows apt saw the signature fail.
user_runs upgrade || true
if apt-get update -q --error-on=any; then fail "apt took a repository whose signature does not verify"; fi
[ "$(candidate)" = "$previous_version" ] || fail "apt offers a version from a repository whose signature does not verify"
[ "$(installed)" = "$previous_version" ] || fail "a repository whose signature does not verify upgraded laser-calculators"
proof "a repository whose signature does not verify fail; laser-calculators $(installed) kept"

serve bad-package
if user_runs upgrade; then fail "the upgrade lines passed with a package that does not match the index"; fi
[ "$(installed)" = "$previous_version" ] || fail "a package that does not match the index was installed"
proof "a package that does not match the signed index fail; laser-calculators $(installed) kept"

# The release: signed by the release's key, its apt-source package holding
# that key and the next.
serve current
user_runs upgrade || fail "docs/packaging.md's upgrade lines failed"
[ "$(installed)" = "$current_version" ] || fail "the upgrade lines did not bring laser-calculators $current_version"
[ "$(installed laser-calculators-apt-source)" = "$source_version" ] || fail "the upgrade lines did not bring laser-calculators-apt-source $source_version"
dpkg -L laser-calculators | grep -vx '/\.' | sort >/srv/work/upgraded-files
diff /srv/work/current-files /srv/work/upgraded-files >/dev/null || fail "dpkg lists other files than the package holds"
while read -r path; do
    [ -e "$path" ] || fail "$path is lost in the upgrade"
done </srv/work/upgraded-files
comm -23 /srv/work/previous-files /srv/work/upgraded-files | while read -r path; do
    [ -d "$path" ] || [ ! -e "$path" ] || fail "$path of $previous_version is left after the upgrade"
done
proof "the upgrade lines brought laser-calculators $(installed): all $(wc -l </srv/work/upgraded-files) paths of the package there, none of $previous_version's alone left ($(comm -23 /srv/work/previous-files /srv/work/upgraded-files | wc -l) gone)"
holds release || fail "the keyring does not hold the release's keys, ${release_keys//$'\n'/ }"
proof "the keyring holds the release's key $signing_key and the next, $next_key, before anything is signed with it"

# The pool keeps the previous release: a user can go back, and forward.
apt-cache policy laser-calculators | sed 's/^/proof: apt-cache policy | /'
apt-cache madison laser-calculators | grep -q " $previous_version " || fail "the repository offers no $previous_version"
runuser -l user -c "sudo apt-get install --allow-downgrades laser-calculators=$previous_version" \
    || fail "going back to laser-calculators $previous_version failed"
[ "$(installed)" = "$previous_version" ] || fail "laser-calculators $previous_version is not installed after going back"
proof "laser-calculators=$previous_version installed from the pool: back to $(installed)"
user_runs upgrade || fail "docs/packaging.md's upgrade lines failed after going back"
[ "$(installed)" = "$current_version" ] || fail "the upgrade lines did not bring laser-calculators $current_version again"
runuser -l user -c "apt-get changelog laser-calculators" >/srv/work/changelog 2>&1 || { cat /srv/work/changelog; fail "apt-get changelog laser-calculators failed"; }
grep -qxF "$changelog_heading" /srv/work/changelog || fail "apt-get changelog does not show the release's entry: $(head -n 3 /srv/work/changelog)"
proof "apt-get changelog laser-calculators: $changelog_heading"

# The repository replaced by the next release while an update runs: the
# server copies the next one over it between the signed index and the
# indexes it lists. By hash, apt reads the index the signed one names,
# whole; by name alone it would read the next one's and find it does not
# match, which shows the replacement fell where it must.
replaced_update() { # by-hash yes|no
    rm -rf /srv/work/replaced /srv/work/lists
    cp -a /srv/work/repositories/current /srv/work/replaced
    ln -sfn /srv/work/replaced /srv/www/apt
    echo /srv/work/repositories/rotated >/srv/www/replace
    mkdir -p /srv/work/lists/partial
    apt-get update -q --error-on=any -o Dir::State::Lists=/srv/work/lists -o Acquire::By-Hash="$1" >/srv/work/replaced.log 2>&1
}
replaced_update no && fail "an update by name alone, the repository replaced under it, passed: the replacement did not fall between the indexes"
grep -Eq 'Hash Sum mismatch|unexpected size|Mirror sync in progress' /srv/work/replaced.log \
    || fail "an update by name alone, the repository replaced under it, failed otherwise: $(cat /srv/work/replaced.log)"
proof "replaced during an update, read by name alone: $(grep -Em 1 'Hash Sum mismatch|unexpected size|Mirror sync' /srv/work/replaced.log)"
replaced_update yes || { cat /srv/work/replaced.log; fail "an update by hash failed with the repository replaced under it"; }
grep -Eq 'Hash Sum mismatch|unexpected size' /srv/work/replaced.log && fail "an update by hash met a mismatch"
offered=$(apt-cache -o Dir::State::Lists=/srv/work/lists policy laser-calculators | sed -n 's/^ *Candidate: //p')
[ "$offered" = "$current_version" ] || [ "$offered" = "$next_version" ] || fail "an update during the replacement offers $offered"
[ ! -e /srv/www/replace ] || fail "the repository was not replaced during the update"
proof "replaced during an update, read by hash: apt-get update clean, the index whole ($offered offered)"

# The next release, signed by the next key alone: the user's own lines
# bring it, with an apt-source package that retires the release's key.
serve rotated
user_runs upgrade || fail "docs/packaging.md's upgrade lines failed on a release signed by the next key"
[ "$(installed)" = "$next_version" ] || fail "a release signed by the next key did not bring laser-calculators $next_version"
[ "$(installed laser-calculators-apt-source)" = "$next_source_version" ] || fail "laser-calculators-apt-source $next_source_version did not come"
holds next || fail "the keyring does not hold the next key alone, $next_key, after its release"
proof "a release signed by $next_key alone brought by the upgrade lines alone: laser-calculators $(installed), the release's key retired from the keyring"

serve unknown-key
if apt-get update -q --error-on=any >/srv/work/unknown.log 2>&1; then fail "apt took a repository signed by a key its keyring does not hold"; fi
cat /srv/work/unknown.log
# gpgv's words (Debian 12), sqv's (13).
grep -Eq 'NO_PUBKEY|Missing key' /srv/work/unknown.log || fail "apt fail the repository signed by an unknown key otherwise: $(cat /srv/work/unknown.log)"
[ "$(candidate)" = "$next_version" ] || fail "apt offers a version from a repository signed by a key its keyring does not hold"
proof "a repository signed by a key the keyring does not hold fail; laser-calculators $(installed) kept"

# Removing the package keeps the source and its key; the repository still
# verifies. Then an administrator disables it, and an upgrade of the
# package keeps it so.
serve rotated
runuser -l user -c "sudo apt-get remove laser-calculators-apt-source" || fail "removing laser-calculators-apt-source failed"
[ -f "$source_file" ] || fail "removing laser-calculators-apt-source did not keep its source"
holds next || fail "removing laser-calculators-apt-source did not keep its key"
clean_update >/dev/null || fail "apt update is not clean with the source and key a removed package kept"
proof "laser-calculators-apt-source removed: $source_file and $keyring kept, apt update clean"
runuser -l user -c "sudo apt-get install laser-calculators-apt-source" || fail "installing laser-calculators-apt-source from the repository failed"
echo "Enabled: no" >>"$source_file"
runuser -l user -c "sudo apt-get install $(package_file laser-calculators-apt-source "$later_source_version")" \
    || fail "upgrading laser-calculators-apt-source from a file failed"
[ "$(installed laser-calculators-apt-source)" = "$later_source_version" ] || fail "laser-calculators-apt-source $later_source_version is not installed"
grep -qx "Enabled: no" "$source_file" || fail "the upgrade of laser-calculators-apt-source turned the source back on"
clean_update >/srv/work/disabled.log || fail "apt update is not clean with the source disabled"
! grep -qF "$vendor_host" /srv/work/disabled.log || fail "apt update reads the disabled source: $(cat /srv/work/disabled.log)"
proof "Enabled: no kept across the upgrade of laser-calculators-apt-source to $(installed laser-calculators-apt-source); apt update reads nothing of $vendor_host"

user_runs remove || fail "docs/packaging.md's remove lines failed"
[ -z "$(installed)" ] || fail "laser-calculators $(installed) is still installed after the remove lines"
if [ -e "$source_file" ] || [ -e "$keyring" ]; then fail "purging laser-calculators-apt-source left its source or key"; fi
files >/srv/work/after
diff /srv/work/before /srv/work/after || fail "the root's files differ from before the repository was added"
proof "the remove lines purged laser-calculators and its apt-source with what they pulled in: the source and key gone, the root holds the files it held before"

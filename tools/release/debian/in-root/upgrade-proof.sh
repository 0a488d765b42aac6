#!/usr/bin/env bash
# Run by tools/release/debian/apt-upgrade.sh in a fresh standard Debian
# root: a user with sudo runs the lines docs/packaging.md gives for adding
# the repository, installing, upgrading and removing, as they stand but for
# the vendor's address, swapped for a web server here on loopback, and the
# proof checks what each turn leaves. /srv/work holds settings (the
# previous and the current version and the vendor's address, a line each),
# the repositories to serve (previous, bad-signature, bad-package,
# current), the document's lines (lines/add.sh, install.sh, upgrade.sh,
# remove.sh) and the paths the new package holds (current-files).
#   bash /srv/work/upgrade-proof.sh   (in the root, as its root)
set -euo pipefail
{
    read -r previous_version
    read -r current_version
    read -r vendor_address
} </srv/work/settings
export DEBIAN_FRONTEND=noninteractive
proof() { echo "proof: $*"; }
refused() {
    echo "proof: FAILED: $*"
    exit 1
}
# The root's files, less what apt, dpkg and ucf keep of their own state
# (ucf keeps old copies of its hash file).
files() {
    find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /srv \
        -o -path /var/lib/apt -o -path /var/cache -o -path /var/log -o -path /var/lib/dpkg -o -path /var/lib/ucf \) \
        -prune -o -print | sort
}
installed() { dpkg-query -W -f='${Version}' laser-calculators 2>/dev/null || true; }
candidate() { apt-cache policy laser-calculators | sed -n 's/^ *Candidate: //p'; }

# The system as the Debian installer leaves a standard one whose root has
# no password: its updates in, sudo, and a user in group sudo (who is not
# asked for a password here, and answers yes to apt), with the host's name
# in /etc/hosts. The user has used sudo before, so its first use leaves
# nothing new. The user, not root with sudo taken off the lines, runs
# them: a write to a system file that skips sudo fails as it would.
apt-get update -q
apt-get full-upgrade -y -q
apt-get install -y -q sudo
echo "127.0.1.1 $(hostname)" >>/etc/hosts
useradd --create-home --shell /bin/bash --groups sudo user
echo 'user ALL=(ALL:ALL) NOPASSWD: ALL' >/etc/sudoers.d/user
echo 'APT::Get::Assume-Yes "true";' >/etc/apt/apt.conf.d/90user-answers-yes
echo 'debconf debconf/frontend select Noninteractive' | debconf-set-selections
runuser -l user -c 'sudo true'
command -v wget >/dev/null || refused "the standard root has no wget"
curl_status=0
command -v curl >/dev/null || curl_status=$?
((curl_status != 0)) || refused "the root has curl ($(command -v curl)), which a standard Debian install does not"
proof "command -v curl exits $curl_status in the root (a standard Debian install has no curl); command -v wget: $(command -v wget)"
files >/srv/work/before

# The repository's web server on loopback, at a port the system gives it.
mkdir /srv/www
python3 -u -m http.server --bind 127.0.0.1 --directory /srv/www 0 >/srv/work/server.log 2>&1 &
server=$!
trap 'kill "$server" && wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    port=$(sed -n 's/^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\) .*/\1/p' /srv/work/server.log)
    [ -z "$port" ] || break
    sleep 0.1
done
[ -n "$port" ] || refused "the web server did not start within 10 s: $(cat /srv/work/server.log)"
local_address="http://127.0.0.1:$port"
# The server answers apt's If-Modified-Since by the files' times, so each
# repository served is published later than the one before, by a second
# (the times' grain) at least.
published=$(date +%s)
serve() {
    published=$((published + 1))
    find "/srv/work/repositories/$1" -exec touch --no-dereference --date="@$published" {} +
    ln -sfn "/srv/work/repositories/$1" /srv/www/apt
}

# The document's lines as they stand but for one swap: the vendor's
# address for this server's.
mkdir /srv/work/run
for lines in add install upgrade remove; do
    text=$(<"/srv/work/lines/$lines.sh")
    printf '%s\n' "${text//"$vendor_address"/"$local_address"}" >"/srv/work/run/$lines.sh"
done
proof "docs/packaging.md's lines run by a user with sudo, $vendor_address swapped for $local_address"
# user_runs LINES: the user runs the document's lines, stopping at the
# first that fails, as one typing them would.
user_runs() {
    [ -n "${shown[$1]:-}" ] || sed "s/^/proof: $1 | /" "/srv/work/run/$1.sh"
    shown[$1]=1
    runuser -l user -c "bash -e /srv/work/run/$1.sh"
}
declare -A shown

serve previous
user_runs add || refused "docs/packaging.md's add lines failed"
user_runs install || refused "docs/packaging.md's install lines failed"
[ "$(installed)" = "$previous_version" ] || refused "laser-calculators $previous_version is not installed"
proof "laser-calculators $(installed) installed from the repository"
dpkg -L laser-calculators | grep -vx '/\.' | sort >/srv/work/previous-files

serve bad-signature
# apt warns and keeps the index it had, so the lines may pass; the
# version must stay, and --error-on=any shows apt saw the signature fail.
user_runs upgrade || true
if apt-get update -q --error-on=any; then refused "apt took a repository whose signature does not verify"; fi
[ "$(candidate)" = "$previous_version" ] || refused "apt offers a version from a repository whose signature does not verify"
[ "$(installed)" = "$previous_version" ] || refused "a repository whose signature does not verify upgraded laser-calculators"
proof "a repository whose signature does not verify refused; laser-calculators $(installed) kept"

serve bad-package
if user_runs upgrade; then refused "the upgrade lines passed with a package that does not match the index"; fi
[ "$(installed)" = "$previous_version" ] || refused "a package that does not match the index was installed"
proof "a package that does not match the signed index refused; laser-calculators $(installed) kept"

serve current
user_runs upgrade || refused "docs/packaging.md's upgrade lines failed"
[ "$(installed)" = "$current_version" ] || refused "the upgrade lines did not bring laser-calculators $current_version"
dpkg -L laser-calculators | grep -vx '/\.' | sort >/srv/work/upgraded-files
diff /srv/work/current-files /srv/work/upgraded-files >/dev/null || refused "dpkg lists other files than the package holds"
while read -r path; do
    [ -e "$path" ] || refused "$path is lost in the upgrade"
done </srv/work/upgraded-files
comm -23 /srv/work/previous-files /srv/work/upgraded-files | while read -r path; do
    [ -d "$path" ] || [ ! -e "$path" ] || refused "$path of $previous_version is left after the upgrade"
done
proof "the upgrade lines brought laser-calculators $(installed): all $(wc -l </srv/work/upgraded-files) paths of the package there, none of $previous_version's alone left ($(comm -23 /srv/work/previous-files /srv/work/upgraded-files | wc -l) gone)"

user_runs remove || refused "docs/packaging.md's remove lines failed"
[ -z "$(installed)" ] || refused "laser-calculators $(installed) is still installed after the remove lines"
files >/srv/work/after
diff /srv/work/before /srv/work/after || refused "the root's files differ from before the repository was added"
proof "the remove lines purged laser-calculators with what it pulled in and removed the repository: the root holds the files it held before"

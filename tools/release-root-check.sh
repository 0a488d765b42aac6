#!/usr/bin/env bash
# Proves the project on a fresh machine of a Debian release, from any Debian
# machine: makes a minimal root of that release with debootstrap (once; kept
# in the cache outside the checkout, under a name keyed by what it holds),
# clones this checkout's last commit into a throwaway copy of it and runs
# there what a new user's `./test.sh` runs on Linux (`./test.sh --linux`),
# set-up from nothing included. Each package named on the command line (a
# .deb built on this machine) is then installed there, started and removed
# by tools/installed-package-check.sh: the only place a package of ours is
# ever installed. Prints how long it took. Runs itself with sudo when not run
# as root.
#   tools/release-root-check.sh 12|13 [package.deb...]
#   tools/release-root-check.sh 12|13 --root-only    only make the cached root
set -euo pipefail
# shellcheck source=tools/packages.sh
. "$(dirname "${BASH_SOURCE[0]}")/packages.sh"
# debootstrap and chroot need root.
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=CI,FUZZ_SECONDS "$0" "$@"
command -v debootstrap >/dev/null || fail "no debootstrap here: ./test.sh installs it"
started=$(date +%s)

release="${1:-}"
case "$release" in
    12) suite=bookworm ;;
    13) suite=trixie ;;
    *) fail "usage: tools/release-root-check.sh 12|13 [--root-only | package.deb...]" ;;
esac
shift
# The archive this machine's own apt sources name, so the root is reached
# the way the machine is.
archive_of() {
    local host_suite=$1
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # One stanza a record.
        awk -v suite="$host_suite" 'BEGIN { RS = ""; FS = "\n" } {
            deb = hit = 0; uri = ""
            for (i = 1; i <= NF; i++) {
                n = split($i, w, /[ \t]+/)
                if (w[1] == "Types:") for (j = 2; j <= n; j++) if (w[j] == "deb") deb = 1
                if (w[1] == "URIs:") uri = w[2]
                if (w[1] == "Suites:") for (j = 2; j <= n; j++) if (w[j] == suite) hit = 1
            }
            if (deb && hit && uri != "") print uri
        }' "$f"
    done
    awk -v suite="$host_suite" '$1 == "deb" && $0 !~ /\[/ && $3 == suite { print $2 }' \
        /etc/apt/sources.list 2>/dev/null || true
}
host_suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
archive=$(archive_of "$host_suite" | head -n 1)
security=$(archive_of "$host_suite-security" | head -n 1)
archive=${archive:-http://deb.debian.org/debian}
security=${security:-http://deb.debian.org/debian-security}

cache="$project_cache"
mkdir -p "$cache"
# git: a user who cloned has it; ca-certificates: for an https archive.
includes=git,ca-certificates
key=$(printf '%s\n' "$suite" "$archive" "$security" "$includes" "$(debootstrap --version)" \
    | sha256sum | cut -c1-12)
base="$cache/debian$release-root-$key"

# Never half-made: built beside the cache under a temporary name and renamed
# into place only once complete; the lock keeps two runs from building it
# at once. debootstrap's own mounts stay inside a private mount namespace.
exec {lock}>"$cache/debian$release-root.lock"
flock "$lock"
# What a run stopped half-way left.
rm -rf "$cache/.debian$release-root."*
if [ ! -d "$base" ]; then
    echo "Making a minimal Debian $release root with debootstrap ($archive)"
    made=$(date +%s)
    partial=$(mktemp -d "$cache/.debian$release-root.XXXXXX")
    trap 'rm -rf "$partial"' EXIT
    unshare --mount debootstrap --variant=minbase --include="$includes" \
        "$suite" "$partial/root" "$archive" >"$partial/debootstrap.log" 2>&1 \
        || { tail -n 20 "$partial/debootstrap.log" >&2; fail "debootstrap failed"; }
    cat >"$partial/root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $archive
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    rm -f "$partial/root/etc/apt/sources.list"
    rm -rf "$partial/root/var/cache/apt/archives"/*.deb
    mv "$partial/root" "$base"
    rm -rf "$partial"
    trap - EXIT
    echo "Debian $release root made in $(($(date +%s) - made)) s: $base"
fi
flock --unlock "$lock"
[ "${1:-}" != --root-only ] || exit 0

# apt locks the downloaded packages' folder, which every run of a release
# shares: one run at a time.
archives="$cache/debian$release-apt-archives"
mkdir -p "$archives/partial"
exec {archives_lock}>"$archives.lock"
flock -n "$archives_lock" || { echo "Waiting for another Debian $release run to finish"; flock "$archives_lock"; }
rm -rf "$cache/.debian$release-run."*
# Each run works in a copy, so the cached root stays as debootstrap left it;
# the downloaded packages are kept beside it for the next run.
work=$(mktemp -d "$cache/.debian$release-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -a --reflink=auto "$base" "$work/root"
cp /etc/resolv.conf "$work/root/etc/resolv.conf"
# A throwaway root needs no fsync after every file dpkg unpacks; the mark
# tells tools/installed-package-check.sh where it may install.
echo force-unsafe-io >"$work/root/etc/dpkg/dpkg.cfg.d/throwaway-root"
echo "made by tools/release-root-check.sh, removed with it" >"$work/root/etc/throwaway-root"
checkout=/root/laser-calculators
clone_head "$work/root$checkout"
packages=()
mkdir -p "$work/root/root/packages"
for deb in "$@"; do
    cp "$deb" "$work/root/root/packages/"
    packages+=("/root/packages/$(basename "$deb")")
done

# The mounts live in a private mount namespace and every process in a
# private PID namespace: all of them end with this script.
steps="cd $checkout && ./test.sh --linux"
for deb in "${packages[@]}"; do
    steps+=" && tools/installed-package-check.sh $deb"
done
r="$work/root"
# The fuzzers had their full time on this machine; there a short run proves
# they build and run under that release's clang.
fuzz_seconds="${FUZZ_SECONDS:-15}"
status=0
# shellcheck disable=SC2016 # the inner shell expands them
unshare --mount --pid --fork --kill-child --propagation private bash -euc '
    r=$1 archives=$2 steps=$3 fuzz_seconds=$4
    mount -t proc proc "$r/proc"
    mount -t sysfs sysfs "$r/sys"
    mount --rbind /dev "$r/dev"
    mount -t tmpfs tmpfs "$r/dev/shm"
    mount -t tmpfs tmpfs "$r/tmp"
    mount -t tmpfs tmpfs "$r/run"
    mount --bind "$archives" "$r/var/cache/apt/archives"
    exec chroot "$r" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        CI="${CI:-}" FUZZ_SECONDS="$fuzz_seconds" /bin/bash -c "$steps"
' - "$r" "$archives" "$steps" "$fuzz_seconds" 2>&1 | sed -u "s/^/[debian $release] /" || status=$?

took=$(($(date +%s) - started))
if [ "$status" -ne 0 ]; then
    echo "Debian $release: FAILED after $((took / 60)) min $((took % 60)) s" >&2
    exit "$status"
fi
echo "Debian $release: passed; the run added $((took / 60)) min $((took % 60)) s"

#!/usr/bin/env bash
# Builds the Debian packages of the checkout's last commit from nothing, as
# Debian's own builders do, and proves them: the source package is made
# from a fresh clone (dpkg-source), sbuild builds it in a clean root of the
# release, installing only its Build-Depends, with the whole test suite
# running inside the build; lintian checks the source and binary packages
# (--pedantic; any error or warning fails); piuparts installs, removes and
# purges the package in a clean minimal root and finds nothing left; and
# autopkgtest runs debian/tests against the installed package in another.
# Everything made, the logs and the .buildinfo included, goes into
# build/debian/<release>/. Cross-built for another architecture (sbuild
# --host, profiles cross and nocheck), the package is checked by lintian
# alone, into build/debian/<release>-<architecture>/: it is installed and
# started in a root of its own architecture by
# tools/release/arm64/emulated-package.sh.
#   tools/release/debian/package.sh 12|13
#   tools/release/debian/package.sh --host=arm64 12|13
#   tools/release/debian/package.sh --roots-only 12|13...   only the cached roots
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
if [ "${1:-}" = --roots-only ]; then
    shift
    for release in "$@"; do
        for variant in buildd minbase; do
            debian_root "$release" "$variant" >/dev/null &
        done
    done
    for job in $(jobs -p); do
        wait "$job"
    done
    exit
fi
host=""
case "${1:-}" in --host=*) host=${1#--host=} && shift ;; esac
[ $# -eq 1 ] || fail "usage: tools/release/debian/package.sh [--roots-only|--host=ARCHITECTURE] 12|13"
release=$1
suite=$(debian_suite "$release")
out="$project_root/build/debian/$release${host:+-$host}"
cross=()
# The tests cannot run on the build machine: they run under emulation.
[ -z "$host" ] || cross=(--host="$host" "--profiles=cross,nocheck")
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# timed NAME COMMAND...: runs a step, its output into $out/NAME.log, and
# says how long it took; a failure shows the log's end.
timed() {
    local started=$SECONDS
    if ! "${@:2}" >"$out/$1.log" 2>&1; then
        # What went wrong is rarely at the log's end: first the lines that
        # name it (a missing package, a compiler's or CMake's error, a
        # failed test), then the end.
        grep -E -m 8 -A 2 'CMake Error|: error:|not found|^FAILED|\*\*\*Failed|FAIL!|Unmet' "$out/$1.log" >&2 || true
        echo "..." >&2
        tail -n 25 "$out/$1.log" >&2
        fail "Debian $release: $1 failed (the whole log: $out/$1.log)"
    fi
    echo "Debian $release: $1 passed in $((SECONDS - started)) s"
}

rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone_head "$work/laser-calculators"
(cd "$work" && dpkg-source --build laser-calculators >/dev/null)
cp "$work"/*.dsc "$work"/*.tar.* "$out/"
dsc=$(echo "$out"/*.dsc)
buildd=$(debian_root "$release" buildd)
minbase=$(debian_root "$release" minbase)

# sbuild unpacks its root where SBUILD_UNPACK_IN says (tools/release/debian/sbuild.conf):
# here on disk, which the reproducibility check compares with a tmpfs.
unpack=$(unpack_folder_in "$disk_parent")
trap 'rm -rf "$work" "$unpack"' EXIT
timed build env SBUILD_CONFIG="$project_root/tools/release/debian/sbuild.conf" SBUILD_UNPACK_IN="$unpack" \
    ${host:+DEB_BUILD_OPTIONS=nocheck} sbuild "${cross[@]}" --chroot-mode=unshare --chroot="$buildd" --dist="$suite" --build-dir="$out" \
    --jobs="$(nproc)" --nolog --no-run-lintian --no-run-piuparts --no-run-autopkgtest "$dsc"
[ -n "$host" ] || grep -E '^[0-9]+% tests passed|^ *[0-9]+/[0-9]+ Test +#' "$out/build.log" | sed "s/^/[debian $release] /"
debs=("$out"/*.deb)

lintian_options=(--pedantic --display-info --fail-on "error,warning")
[ "$(id -u)" -ne 0 ] || lintian_options+=(--allow-root) # lintian only reads the packages
timed lintian lintian "${lintian_options[@]}" "$dsc" "${debs[@]}"
if [ -n "$host" ]; then
    package=$(echo "$out"/laser-calculators_*_"$host".deb)
    dpkg-deb --field "$package" Package Version Architecture Depends | sed "s/^/[debian $release $host] /"
    # dpkg-shlibdeps read Depends from the libraries of the host architecture
    # the build had installed.
    for library in $(dpkg-deb --field "$package" Depends | sed 's/([^)]*)//g; s/,/ /g'); do
        grep -m 1 -o "Unpacking $library:$host ([^)]*)" "$out/build.log" || fail "no $library:$host in the build"
    done | sed "s/^/[debian $release $host] /"
    dpkg-deb --fsys-tarfile "$package" | tar -x -C "$work" ./usr/bin
    (cd "$work/usr/bin" && file peakcalc dbmconv) | sed "s/^/[debian $release $host] /"
    exit
fi

# The package alone, without its debug symbols, as a user installs it.
package=$(echo "$out"/laser-calculators_*.deb)
# Debian 13's debconf keeps a folder of its own in its cache, which Debian
# 12's piuparts does not know to be debconf's.
timed piuparts $sudo piuparts --basetgz="$minbase" --distribution="$suite" \
    --keep-sources-list --no-upgrade-test --ignore=/var/cache/debconf/tmp.ci/ "$package"
timed autopkgtest autopkgtest --apt-upgrade --output-dir="$out/autopkgtest" \
    "$dsc" "$package" -- unshare --tarball "$minbase"
sed -n '/@@@@ summary/,$p' "$out/autopkgtest.log" | sed "s/^/[debian $release] /"

#!/usr/bin/env bash
# Fails unless the Debian packages are the same bytes however they are
# built: builds the source package that tools/release/debian/package.sh 12 left
# in build/debian/12 once more with sbuild, in a root unpacked on another
# kind of filesystem (a tmpfs, /dev/shm, against disk), at a
# build path of another length, with another umask, time zone and locale,
# and without running the tests, then compares every binary package with the
# first build's; diffoscope says where they differ. Prints the checksums.
# With --host, the same for the packages cross-built for that architecture
# (tools/release/debian/package.sh --host=ARCHITECTURE 12).
#   tools/release/debian/reproducible.sh [--host=arm64]
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
host=""
case "${1:-}" in --host=*) host=${1#--host=} ;; esac
first="$project_root/build/debian/12${host:+-$host}"
profiles=nocheck
[ -z "$host" ] || profiles=cross,nocheck
dsc=$(echo "$first"/*.dsc)
[ -f "$dsc" ] || fail "no source package in $first: tools/release/debian/package.sh ${host:+--host=$host }12 makes it"
[ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] || fail "/dev/shm is not a tmpfs here"
started=$SECONDS

second=$(unpack_folder_in /dev/shm)
trap 'rm -rf "$second"' EXIT
if ! (umask 077 && env TZ=Asia/Shanghai LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS=nocheck \
    SBUILD_CONFIG="$project_root/tools/release/debian/sbuild.conf" SBUILD_UNPACK_IN="$second" \
    sbuild --chroot-mode=unshare --chroot="$(debian_root 12 buildd)" --dist="$(debian_suite 12)" \
    --build-dir="$second" --build-path=/build/another-folder-with-a-longer-name \
    ${host:+--host="$host"} --profiles="$profiles" --jobs="$(nproc)" --nolog \
    --no-run-lintian --no-run-piuparts --no-run-autopkgtest "$dsc" >"$second/build.log" 2>&1); then
    tail -n 40 "$second/build.log" >&2
    fail "the second build failed"
fi

differ=0
for deb in "$first"/*.deb; do
    again="$second/${deb##*/}"
    [ -f "$again" ] || fail "the second build made no ${deb##*/}"
    if ! cmp -s "$deb" "$again"; then
        differ=1
        sha256sum "$deb" "$again" >&2
        diffoscope --text - "$deb" "$again" | head -n 200 >&2 || true
    fi
done
((differ == 0)) || fail "a package differs when built on another filesystem, at another path, umask, time zone and locale"
echo "reproducible: built again on $(stat -f -c %T "$disk_parent") and on tmpfs in $((SECONDS - started)) s, the same bytes:"
(cd "$first" && sha256sum ./*.deb) | sed 's|\./||'
for deb in "$first"/*.deb; do
    echo "${deb##*/}: Installed-Size $(dpkg-deb --field "$deb" Installed-Size)"
done

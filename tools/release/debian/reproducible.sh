#!/usr/bin/env bash
# Fails unless a Debian release's packages are the same bytes however built:
# sbuild builds the source package again without the tests, in a root on a
# tmpfs (package.sh's on disk), at a build path of another length, umask,
# time zone and locale; diffoscope's words on a package that differs go to
# step_logs. --host: the cross-built ones. Not reprotest: Debian 12's cannot
# build in an unshare root, and it builds twice where the release's build
# is one of the two.
#   tools/release/debian/reproducible.sh [--host=arm64] 12|13
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
started=$SECONDS
host=""
case "${1:-}" in --host=*) host=${1#--host=} && shift ;; esac
[ $# -eq 1 ] || fail "usage: tools/release/debian/reproducible.sh [--host=ARCHITECTURE] $(IFS='|' && echo "${debian_releases[*]}")"
debian=$1
debian_suite "$debian" >/dev/null
architecture=${host:-$(dpkg --print-architecture)}
name="Debian $debian${host:+ $host}"
dsc="$(release_part source)/${package_name}_$release_version.dsc"
[ -f "$dsc" ] || fail "no source package in $(release_part source): tools/release/debian/source-package.sh makes it"
first=$(release_part "debian-$debian")
shopt -s nullglob
debs=("$first"/*_"$architecture".deb)
shopt -u nullglob
((${#debs[@]})) || fail "no $architecture packages in $first: tools/release/debian/package.sh ${host:+--host=$host }$debian makes them"
[ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] || fail "/dev/shm is not a tmpfs here"
logs=$(step_logs "reproducible-$debian${host:+-$host}")

second=$(unpack_folder_in /dev/shm)
on_exit rm -rf "$second"
if ! (umask 077 && export TZ=Asia/Shanghai LC_ALL=C.UTF-8 \
    && debian_sbuild ${host:+--host="$host"} --nocheck "$debian" "$second" "$second" "$dsc" \
        --build-path=/build/another-folder-with-a-longer-name >"$logs/build.log" 2>&1); then
    tail -n 40 "$logs/build.log" >&2
    fail "$name: the second build failed (the whole log: $logs/build.log)"
fi

differ=0
for deb in "${debs[@]}"; do
    again="$second/${deb##*/}"
    [ -f "$again" ] || fail "$name: the second build made no ${deb##*/}"
    if ! cmp -s "$deb" "$again"; then
        differ=1
        sha256sum "$deb" "$again" >&2
        diffoscope --text "$logs/${deb##*/}.diffoscope.txt" "$deb" "$again" || true
        head -n 200 "$logs/${deb##*/}.diffoscope.txt" >&2
    fi
done
((differ == 0)) || fail "$name: a package differs when built on another filesystem, at another path, umask, time zone and locale"
echo "$name reproducible: built again on tmpfs against $(stat -f -c %T "$disk_parent") in $((SECONDS - started)) s, the same bytes:"
(cd "$first" && sha256sum -- "${debs[@]##*/}")
for deb in "${debs[@]}"; do
    echo "${deb##*/}: Installed-Size $(dpkg-deb --field "$deb" Installed-Size)"
done

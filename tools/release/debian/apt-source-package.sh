#!/usr/bin/env bash
# Builds the release's laser-calculators-apt-source package (Architecture:
# all, one for every suite: its postinst writes the source for the release
# it is installed on) in a clean Debian 12 root, and at once again on
# another filesystem, build path, umask, time zone and locale, to the same
# bytes; lintian --pedantic must find nothing; apt-upgrade.sh proves what it
# does installed. A step of its own: sbuild builds Architecture: all only
# when told, and the others are binary-only. Logs in step_logs.
#   tools/release/debian/apt-source-package.sh
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
started=$SECONDS
[ $# -eq 0 ] || fail "usage: tools/release/debian/apt-source-package.sh"
debian=${debian_releases[0]}
dsc="$(release_part source)/${package_name}_$release_version.dsc"
[ -f "$dsc" ] || fail "no source package in $(release_part source): tools/release/debian/source-package.sh makes it"
out=$(release_part apt-source)
logs=$(step_logs apt-source)

first=$(unpack_folder_in "$disk_parent")
second=$(unpack_folder_in /dev/shm)
on_exit rm -rf "$first" "$second"
mkdir -m 755 "$first/built"
debian_sbuild --arch-all "$debian" "$first" "$first/built" "$dsc" >"$logs/build.log" 2>&1 &
build=$!
(umask 077 && export TZ=Asia/Shanghai LC_ALL=C.UTF-8 \
    && debian_sbuild --arch-all "$debian" "$second" "$second" "$dsc" \
        --build-path=/build/another-folder-with-a-longer-name) >"$logs/second-build.log" 2>&1 &
again=$!
wait "$build" || { tail -n 30 "$logs/build.log" >&2; fail "the apt-source package's build failed (the whole log: $logs/build.log)"; }
wait "$again" || { tail -n 30 "$logs/second-build.log" >&2; fail "the apt-source package's second build failed (the whole log: $logs/second-build.log)"; }
deb=$(echo "$first/built/${package_name}-apt-source_"*_all.deb)
[ -f "$deb" ] || fail "sbuild made no ${package_name}-apt-source package"
if ! cmp -s "$deb" "$second/${deb##*/}"; then
    diffoscope --text "$logs/${deb##*/}.diffoscope.txt" "$deb" "$second/${deb##*/}" || true
    head -n 100 "$logs/${deb##*/}.diffoscope.txt" >&2
    fail "${deb##*/} differs when built on another filesystem, at another path, umask, time zone and locale"
fi

lintian_options=(--pedantic --display-info --fail-on "error,warning,pedantic")
[ "$(id -u)" -ne 0 ] || lintian_options+=(--allow-root) # lintian only reads the package
lintian "${lintian_options[@]}" "$deb" >"$logs/lintian.log" 2>&1 \
    || { cat "$logs/lintian.log" >&2; fail "lintian: ${deb##*/}"; }
sed 's/^/[apt-source] lintian: /' "$logs/lintian.log"

rm -rf "$out"
mkdir -p "$out"
mv "$deb" "$first/built/"*.buildinfo "$first/built/"*.changes "$out/"
echo "the apt-source package built twice to the same bytes and lintian-clean in $((SECONDS - started)) s, into ${out#"$project_root"/}:"
(cd "$out" && sha256sum -- *)
dpkg-deb --contents "$out/${deb##*/}" | awk '{ print "[apt-source] " $1, $6 }'

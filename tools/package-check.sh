#!/usr/bin/env bash
# Builds the Debian package, has lintian check it (any error or warning
# fails), installs it with apt-get as a user would, checks what it installed
# (desktop entries, metainfo, icons, manual pages), starts each installed
# program on a virtual X server and closes it as a window manager does
# (it must map its window and end with status 0), starts each natively under
# Wayland on a headless weston compositor (tools/wayland-check.sh: it must map
# its window with its desktop entry's id as app id), then removes the package
# and checks that nothing is left behind. A laser-calculators installed before
# the check is put back afterwards, whether the check passed or not. Run as
# root or with sudo. Builds with the release preset, into build/release.
#   tools/package-check.sh              the package built here
#   tools/package-check.sh some.deb     that package instead (one built on
#                                       another release, say)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
. "$root/tools/packages.sh"
deb="${1:+$(realpath "$1")}"

cd "$root"
cmake --preset release >/dev/null
cmake --build --preset package
if [ -z "$deb" ]; then
    rm -f "$build"/*.deb
    (cd "$build" && cpack -G DEB >/dev/null)
    deb=$(ls "$build"/*.deb)
    echo "built $(basename "$deb")"
fi
dpkg-deb --field "$deb" Depends

# The informational tags are shown too, for the reader; they do not fail.
lintian_options=(--fail-on error,warning --display-info)
if [ "$(id -u)" -eq 0 ]; then
    lintian_options+=(--allow-root) # root is expected here: the install needs it
fi
lintian "${lintian_options[@]}" "$deb"
echo "lintian: no errors or warnings"

# Our own libraries are linked in statically, so neither the packaged
# programs nor the ones run.sh starts from the build tree carry a library
# search path: an empty entry in one loads libraries from whatever directory
# the program is started in.
unpacked=$(mktemp -d)
dpkg-deb --extract "$deb" "$unpacked"
for program in "$unpacked"/usr/bin/{peakcalc,dbmconv} "$build"/{peakcalc/peakcalc,dbmconv/dbmconv}; do
    if readelf --dynamic "$program" | grep -E 'R(UN)?PATH'; then
        echo "$program carries a library search path" >&2
        exit 1
    fi
done
rm -rf "$unpacked"
echo "no library search path in the programs"

# A laser-calculators this machine had is repacked from its files, set aside
# and put back at the end; the check itself starts from a machine without it.
kept=""
kept_auto=false
ours=false
restore() {
    if $ours; then
        apt_get remove -y -q laser-calculators >/dev/null || true
    fi
    [ -n "$kept" ] || return 0
    if apt_get install -y -q "$kept" >/dev/null; then
        $kept_auto && $sudo apt-mark -o DPkg::Lock::Timeout=600 auto laser-calculators >/dev/null
        rm -rf "$(dirname "$kept")"
        echo "put back the laser-calculators installed before the check"
    else
        echo "could not put back the laser-calculators installed before the check: $kept" >&2
    fi
}
if dpkg-query -W -f='${Status}' laser-calculators 2>/dev/null | grep -q 'install ok installed'; then
    need_packages dpkg-repack
    aside="$(mktemp -d)"
    (cd "$aside" && $sudo dpkg-repack laser-calculators >/dev/null)
    kept="$(ls "$aside"/laser-calculators_*.deb)"
    [ -z "$(apt-mark showauto laser-calculators)" ] || kept_auto=true
    apt_get remove -y -q laser-calculators >/dev/null
    echo "set aside the laser-calculators installed before the check"
fi
trap restore EXIT

ours=true
apt_get install -y -q "$deb" >/dev/null
echo "installed"
files=$(dpkg -L laser-calculators)

desktop-file-validate /usr/share/applications/com.example.{peakcalc,dbmconv}.desktop
appstreamcli validate --no-net --pedantic /usr/share/metainfo/com.example.{peakcalc,dbmconv}.metainfo.xml >/dev/null
for app in peakcalc dbmconv; do
    for size in 16 24 32 48 64 128 256; do
        test -f "/usr/share/icons/hicolor/${size}x${size}/apps/com.example.$app.png"
    done
done
# Side by side in a menu the two must be told apart: each has its own icon.
for size in 16x16 256x256 scalable; do
    dir="/usr/share/icons/hicolor/$size/apps"
    ext=png
    [ "$size" = scalable ] && ext=svg
    if cmp -s "$dir/com.example.peakcalc.$ext" "$dir/com.example.dbmconv.$ext"; then
        echo "peakcalc and dbmconv install the same $size icon" >&2
        exit 1
    fi
done
echo "desktop entries, metainfo and icons valid"

# Each page must be where man finds it and render without a groff warning.
for app in peakcalc dbmconv; do
    page="/usr/share/man/man1/$app.1.gz"
    test -f "$page"
    found=$(man -w "$app")
    if [ "$found" != "$page" ]; then
        echo "man $app finds $found, not the package's $page" >&2
        exit 1
    fi
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$page: $warnings" >&2
        exit 1
    fi
done
echo "manual pages installed and clean"

. "$root/tools/private-x-server.sh"
trap 'kill $private_x_server 2>/dev/null || true; restore' EXIT
for app in peakcalc dbmconv; do
    "$build/tools/window_probe/window_probe" --runs 1 -- "/usr/bin/$app" | sed "s/^/$app: /"
done
"$root/tools/wayland-check.sh" /usr/bin/peakcalc /usr/bin/dbmconv
# The same programs under a dark desktop scheme keep their light colours.
"$root/tools/dark-desktop-check.sh" /usr/bin/peakcalc /usr/bin/dbmconv

apt_get remove -y -q laser-calculators >/dev/null
ours=false
left=""
while read -r f; do
    [ -f "$f" ] && left+="$f "
done <<<"$files"
if [ -n "$left" ]; then
    echo "left behind after removal: $left" >&2
    exit 1
fi
echo "removed cleanly"

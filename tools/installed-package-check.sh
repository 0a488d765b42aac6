#!/usr/bin/env bash
# Installs a Debian package of ours with apt-get as a user would, checks what
# it installed (desktop entries, metainfo, icons, manual pages), starts each
# installed program on a virtual X server and closes it as a window manager
# does (it must map its window and end with status 0), starts each natively
# under Wayland (tools/wayland-check.sh) and under a dark desktop scheme
# (tools/dark-desktop-check.sh), then removes the package and checks that
# nothing is left behind. Runs only in a throwaway root that
# tools/release-root-check.sh made and marked: never on a machine of one's
# own. Needs the programs' build (build/release) for window_probe.
#   tools/installed-package-check.sh laser-calculators_....deb
set -euo pipefail
# shellcheck source=tools/packages.sh
. "$(dirname "${BASH_SOURCE[0]}")/packages.sh"
root="$project_root"
[ -f /etc/throwaway-root ] || fail "installs only in a throwaway root (tools/release-root-check.sh)"
[ $# -eq 1 ] || fail "usage: tools/installed-package-check.sh PACKAGE.deb"
deb="$(realpath "$1")"

echo "installing ${deb##*/}"
said=$(apt_get install -y -q "$deb" 2>&1) || { echo "$said" >&2; fail "could not install ${deb##*/}"; }
files=$(dpkg -L laser-calculators)

desktop-file-validate /usr/share/applications/com.example.{peakcalc,dbmconv}.desktop
appstreamcli validate --no-net --pedantic /usr/share/metainfo/com.example.{peakcalc,dbmconv}.metainfo.xml >/dev/null
# Every size art/render.sh draws is installed in the hicolor theme.
for icon in "$root"/assets/freedesktop/icons/*-*.png; do
    name=${icon##*/} app=${name%-*} size=${name##*-}
    size=${size%.png}
    test -f "/usr/share/icons/hicolor/${size}x${size}/apps/com.example.$app.png" \
        || fail "no ${size}x$size icon installed for $app"
done
# Side by side in a menu the two must be told apart: each has its own icon.
for icon in /usr/share/icons/hicolor/*/apps/com.example.peakcalc.*; do
    if cmp -s "$icon" "${icon/peakcalc/dbmconv}"; then
        fail "peakcalc and dbmconv install the same icon $icon"
    fi
done
echo "desktop entries, metainfo and icons valid"

# Each page must be where man finds it and render without a groff warning.
for app in peakcalc dbmconv; do
    page="/usr/share/man/man1/$app.1.gz"
    test -f "$page" || fail "no manual page $page"
    found=$(man -w "$app")
    [ "$found" = "$page" ] || fail "man $app finds $found, not the package's $page"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
done
echo "manual pages installed and clean"

(
    # shellcheck source=tools/private_x_server.sh
    . "$root/tools/private_x_server.sh"
    for app in peakcalc dbmconv; do
        "$root/build/release/tools/window_probe/window_probe" --runs 1 -- "/usr/bin/$app" | sed "s/^/$app: /"
    done
)
"$root/tools/wayland-check.sh" /usr/bin/peakcalc /usr/bin/dbmconv
# The same programs under a dark desktop scheme keep their light colours.
"$root/tools/dark-desktop-check.sh" /usr/bin/peakcalc /usr/bin/dbmconv

said=$(apt_get remove -y -q laser-calculators 2>&1) || { echo "$said" >&2; fail "could not remove laser-calculators"; }
left=""
while read -r f; do
    [ -f "$f" ] && left+="$f "
done <<<"$files"
[ -z "$left" ] || fail "left behind after removal: $left"
echo "removed cleanly"

#!/usr/bin/env bash
# Run by tools/release/arm64/emulated-package.sh in a clean minimal Debian
# root, never on the machine: installs the arm64 package in /srv/work (arm64
# a foreign architecture, for its libraries), the release's QEMU, what
# driving a program by accessible name needs, and file (what the programs
# were built for).
set -euo pipefail
cd /srv/work
# shellcheck source=tools/lib/debian-roots.sh
. tools/lib/debian-roots.sh
qemu=$(qemu_aarch64 "$(. /etc/os-release && echo "$VERSION_ID")")
read -r qemu_package _ <<<"$qemu"
export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture arm64
apt-get update -q
apt-get install -y -q --no-install-recommends "$qemu_package" \
    xvfb xdotool imagemagick dbus-daemon at-spi2-core python3 python3-pyatspi fonts-wqy-microhei file \
    "$(echo /srv/work/"$package_name"_*_arm64.deb)"
dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package} ${Version}\n' \
    | awk -v package="$package_name" '$1 == "ii" && ($2 == package ":arm64" || $2 ~ /^libqt6widgets6[^:]*:arm64$/) { print $2, $3, "installed" }'

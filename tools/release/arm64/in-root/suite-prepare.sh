#!/usr/bin/env bash
# Run by tools/release/arm64/emulated-suite.sh in a fresh clean Debian
# build root, never on the machine: installs the cross compilers, the
# release's QEMU and the Build-Depends for arm64 (a foreign architecture
# added) of the clone in /srv/work/source, and the decimal-comma locale the
# suite tests under.
set -euo pipefail
cd /srv/work/source
# shellcheck source=tools/lib/debian-roots.sh
. tools/lib/debian-roots.sh
# shellcheck source=tools/lib/packages.sh
. tools/lib/packages.sh
qemu=$(qemu_aarch64 "$(. /etc/os-release && echo "$VERSION_ID")")
read -r qemu_package _ <<<"$qemu"
export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture arm64
apt-get update -q
apt-get install -y -q --no-install-recommends crossbuild-essential-arm64 "$qemu_package"
apt-get build-dep -y -q --no-install-recommends -a arm64 /srv/work/source
need_decimal_comma_locale

#!/usr/bin/env bash
# Run inside a fresh copy of a clean Debian build root by
# tools/release/debian/previous-packages.sh (in_debian_root), never on the
# machine: builds the previous release from its source in /srv/work/source
# as it was made, with CPack, and leaves its packages in /srv/work/out.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
source=/srv/work/source
# What that commit's tools/packages.sh lists for building, and file,
# which CPack's library dependencies need and which it listed with its
# package checks.
listed=$(sed -n '/^run_packages=(/,/^)/p' "$source/tools/packages.sh")
mapfile -t packages < <(sed '1d;$d; s/#.*//' <<<"$listed" | xargs -n 1)
((${#packages[@]})) || { echo "no run_packages in $source/tools/packages.sh"; exit 1; }
apt-get update -q
apt-get install -y -q --no-install-recommends "${packages[@]}" file
cmake -G Ninja -S "$source" -B /srv/work/build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr
cmake --build /srv/work/build -j"$(nproc)"
cd /srv/work/build
cpack -G DEB
cp ./*.deb /srv/work/out/

#!/usr/bin/env bash
# Builds the Debian package with the release preset (into build/release),
# has lintian check it (any error or warning fails) and checks that no
# program in it, nor in the build tree run.sh starts, carries a library
# search path. Installing it, starting it and removing it are for a
# throwaway root (tools/installed-package-check.sh), never this machine.
#   tools/package-check.sh
set -euo pipefail
# shellcheck source=tools/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/project.sh"
build="$project_root/build/release"

cd "$project_root"
cmake --preset release >/dev/null
cmake --build --preset package
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build"/*.deb)
echo "built ${deb##*/}"
dpkg-deb --field "$deb" Depends

# The informational tags are shown too, for the reader; they do not fail.
lintian_options=(--fail-on "error,warning" --display-info)
if [ "$(id -u)" -eq 0 ]; then
    lintian_options+=(--allow-root) # lintian only reads the package
fi
lintian "${lintian_options[@]}" "$deb"
echo "lintian: no errors or warnings"

# Our own libraries are linked in statically, so neither the packaged
# programs nor the ones run.sh starts from the build tree carry a library
# search path: an empty entry in one loads libraries from whatever directory
# the program is started in.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
for program in "$unpacked"/usr/bin/{peakcalc,dbmconv} "$build"/{peakcalc/peakcalc,dbmconv/dbmconv}; do
    if readelf --dynamic "$program" | grep -E 'R(UN)?PATH'; then
        fail "$program carries a library search path"
    fi
done
echo "no library search path in the programs"

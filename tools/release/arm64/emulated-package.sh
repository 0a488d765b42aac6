#!/usr/bin/env bash
# Installs the arm64 package of a Debian release's debian-<release> part in
# a fresh clean minimal root of that release (arm64 a foreign architecture,
# so apt brings its libraries), starts both programs under the release's
# QEMU (emulated_step) on the root's own amd64 X server, buses and
# accessibility tools, drives each by accessible name with its example
# (tools/lib/examples.sh), and purges the package. In the root:
# in-root/package-*.sh; log: emulated.log in step_logs.
#   tools/release/arm64/emulated-package.sh 12|13
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
started=$SECONDS
[ $# -eq 1 ] || fail "usage: tools/release/arm64/emulated-package.sh $(IFS='|' && echo "${debian_releases[*]}")"
debian=$1
qemu=$(qemu_aarch64 "$debian")
read -r _ emulator handler <<<"$qemu"
packages=$(release_part "debian-$debian")
package=$(echo "$packages/${package_name}"_*_arm64.deb)
[ -f "$package" ] || fail "no arm64 package in $packages: tools/release/debian/package.sh --host=arm64 $debian makes it"
log="$(step_logs "arm64-package-$debian")/emulated.log"
work=$(mktemp -d)
on_exit rm -rf "$work"
cp "$package" "$work/"
# The scripts run in the root and the helpers they source, as committed.
git -C "$project_root" archive HEAD tools debian | tar -x -C "$work"

in_root=tools/release/arm64/in-root
if ! in_debian_root "$(debian_root "$debian" minbase)" "$work" "$in_root/package-install.sh" \
    "$(emulated_step "$in_root/package-drive.sh" "$emulator" "$handler")" "$in_root/package-purge.sh" \
    >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    fail "the arm64 package under emulation on Debian $debian failed (the whole log: $log)"
fi
grep -E ' installed$|ARM aarch64|Setting up '"$package_name"'|Removing '"$package_name"'|^(peakcalc|dbmconv): started|purged' \
    "$log" | sed "s/^/[arm64 package $debian] /"
echo "arm64: the package installed, driven and purged under emulation on Debian $debian in $((SECONDS - started)) s"

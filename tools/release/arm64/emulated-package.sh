#!/usr/bin/env bash
# Installs the arm64 package, which tools/release/debian/package.sh
# --host=arm64 12 left in build/debian/12-arm64/, in a fresh copy of Debian
# 12's clean minimal root with arm64 added as a foreign architecture, so
# apt brings the arm64 libraries it depends on; starts both arm64 programs
# there under QEMU's user emulation (Debian 12's qemu-aarch64-static,
# registered with binfmt_misc in a user namespace of the check's own:
# emulated_step, tools/lib/debian-roots.sh) on a virtual X server, drives each
# by accessible name with its example (tools/lib/examples.sh, as
# tools/desktop/screenshots.sh does), and purges the package. The X server, the
# buses and the accessibility tools are the root's own amd64 ones. The log
# is build/emulated/package.log.
#   tools/release/arm64/emulated-package.sh
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
started=$SECONDS
package=$(echo "$project_root"/build/debian/12-arm64/laser-calculators_*_arm64.deb)
[ -f "$package" ] || fail "no arm64 package in build/debian/12-arm64: tools/release/debian/package.sh --host=arm64 12 makes it"
out="$project_root/build/emulated"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$package" "$work/"
git -C "$project_root" archive HEAD tools | tar -x -C "$work"

# What driving a program by accessible name needs (tools/lib/accessible-desktop.sh),
# and file, which says what the programs were built for.
needs="xvfb xdotool imagemagick dbus-daemon at-spi2-core python3 python3-pyatspi fonts-wqy-microhei file"
cat >"$work/install.sh" <<END
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture arm64
apt-get update -q
apt-get install -y -q --no-install-recommends qemu-user-static $needs /srv/work/${package##*/}
dpkg-query -W -f='\${Package}:\${Architecture} \${Version} installed\n' laser-calculators libqt6widgets6:arm64
END
cat >"$work/drive.sh" <<'END'
set -euo pipefail
cd /srv/work
file /usr/bin/peakcalc /usr/bin/dbmconv
. tools/lib/project.sh
. tools/lib/accessible-desktop.sh
for app in peakcalc dbmconv; do
    example_picture "$scratch/$app.png" "$app" -- "/usr/bin/$app"
    field="${app}_answer[0]" value="${app}_answer[1]"
    echo "$app: started from /usr/bin on a virtual X server, its example set and pressed by accessible name, ${!field} read back as ${!value}"
done
END
cat >"$work/purge.sh" <<'END'
set -euo pipefail
apt-get purge -y -q laser-calculators
if dpkg-query -W laser-calculators 2>/dev/null; then echo "laser-calculators is still installed"; exit 1; fi
echo "laser-calculators purged"
END
if ! in_debian_root "$(debian_root 12 minbase)" "$work" install.sh \
    "$(emulated_step drive.sh /usr/bin/qemu-aarch64-static /usr/lib/binfmt.d/qemu-aarch64.conf)" purge.sh \
    >"$out/package.log" 2>&1; then
    tail -n 30 "$out/package.log" >&2
    fail "the arm64 package under emulation failed (the whole log: $out/package.log)"
fi
grep -E ' installed$|ARM aarch64|Setting up laser-calculators|Removing laser-calculators|^(peakcalc|dbmconv): started|purged' \
    "$out/package.log" | sed 's/^/[arm64 package] /'
echo "arm64: the package installed, driven and purged under emulation in $((SECONDS - started)) s"

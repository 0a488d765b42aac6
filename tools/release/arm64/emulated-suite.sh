#!/usr/bin/env bash
# Runs the whole test suite built for arm64 under QEMU's user emulation, in
# a fresh copy of Debian 13's clean build root: arm64 added as a foreign
# architecture there, the cross compilers and the Build-Depends for arm64
# installed, the last commit configured with the dev preset and
# cmake/linux/aarch64-linux-gnu.cmake, and CTest runs each test program
# through qemu-aarch64 (CMAKE_CROSSCOMPILING_EMULATOR). The tests that start
# the programs themselves need the kernel to run an arm64 child: Debian 13's
# qemu-aarch64 is registered for it with binfmt_misc, in an instance of a
# user namespace of the suite's own (emulated_step, tools/lib/debian-roots.sh),
# so the machine's own handlers stay as they are. Needs no package on the
# machine beyond mmdebstrap's. The build and its log are in build/emulated/.
#   tools/release/arm64/emulated-suite.sh
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
started=$SECONDS
out="$project_root/build/emulated"
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone_head "$work/source"
jobs=$(nproc)

cat >"$work/prepare.sh" <<'EOF'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture arm64
apt-get update -q
apt-get install -y -q --no-install-recommends crossbuild-essential-arm64 qemu-user
apt-get build-dep -y -q --no-install-recommends -a arm64 /srv/work/source
localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
EOF
cat >"$work/suite.sh" <<EOF
set -euo pipefail
cd /srv/work/source
qemu-aarch64 --version | head -n 1
cmake --preset dev --toolchain cmake/linux/aarch64-linux-gnu.cmake >/dev/null
cmake --build --preset dev -j$jobs
file build/dev/peakcalc/peakcalc
mkdir -p /srv/work/runtime && chmod 700 /srv/work/runtime
# A tenth of the generated cases a routine: emulated, they would take most
# of the step, and the native builds run them all.
env CI=true XDG_RUNTIME_DIR=/srv/work/runtime REFERENCE_CASES=10000 ctest --preset dev -j$jobs
EOF
if ! in_debian_root "$(debian_root 13 buildd)" "$work" prepare.sh \
    "$(emulated_step suite.sh /usr/bin/qemu-aarch64 /usr/share/qemu/binfmt.d/qemu-aarch64.conf)" \
    >"$out/emulated.log" 2>&1; then
    grep -E -m 8 -A 2 'CMake Error|: error:|\*\*\*Failed|FAIL!|Unable to locate|E: ' "$out/emulated.log" >&2 || true
    tail -n 25 "$out/emulated.log" >&2
    fail "the suite under emulation failed (the whole log: $out/emulated.log)"
fi
grep -E '^qemu-aarch64 version|ARM aarch64|Test +#|tests passed|^Total Test time' "$out/emulated.log" | sed 's/^/[arm64 emulated] /'
echo "arm64: the suite passed under emulation in $((SECONDS - started)) s"

#!/usr/bin/env bash
# Run inside the root tools/release/arm64/in-root/suite-prepare.sh
# prepared, under QEMU's user emulation (emulated_step), never on the
# machine: configures the clone in /srv/work/source with the dev preset and
# cmake/linux/aarch64-linux-gnu.cmake, builds it for arm64, and runs the
# suite, where CTest starts each test program through QEMU
# (CMAKE_CROSSCOMPILING_EMULATOR).
set -euo pipefail
cd /srv/work/source
# shellcheck source=tools/lib/debian-roots.sh
. tools/lib/debian-roots.sh
qemu=$(qemu_aarch64 "$(. /etc/os-release && echo "$VERSION_ID")")
read -r _ emulator _ <<<"$qemu"
"$emulator" --version | head -n 1
cmake --preset dev --toolchain cmake/linux/aarch64-linux-gnu.cmake >/dev/null
cmake --build --preset dev -j"$(nproc)"
file build/dev/peakcalc/peakcalc
mkdir -p /srv/work/runtime
chmod 700 /srv/work/runtime
# A tenth of the generated cases a routine: emulated, they would take most
# of the step, and the native builds run them all.
env CI=true XDG_RUNTIME_DIR=/srv/work/runtime REFERENCE_CASES=10000 ctest --preset dev -j"$(nproc)"

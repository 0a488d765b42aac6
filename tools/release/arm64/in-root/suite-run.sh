#!/usr/bin/env bash
# Run under QEMU's user emulation (emulated_step) in the root
# suite-prepare.sh prepared, never on the machine: builds the clone in
# /srv/work/source for arm64 (the dev preset with
# cmake/linux/aarch64-linux-gnu.cmake) and runs the suite, CTest starting
# each test program through QEMU (CMAKE_CROSSCOMPILING_EMULATOR).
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

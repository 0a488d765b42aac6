#!/usr/bin/env bash
# Runs the whole suite built for arm64 in a fresh Debian 13 build root
# (in-root/suite-*.sh: the cross compilers, the Build-Depends for arm64, the
# dev preset with cmake/linux/aarch64-linux-gnu.cmake), CTest starting each
# test program through qemu-aarch64. The tests that start the programs need
# the kernel to run an arm64 child: QEMU is registered with binfmt_misc in a
# user namespace of the suite's own (emulated_step), the machine's handlers
# left as they are. Needs no package on the machine beyond mmdebstrap's.
# Log: emulated.log in step_logs.
#   tools/release/arm64/emulated-suite.sh
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
started=$SECONDS
# Debian 12's QEMU cannot run the tests that start the programs.
release=13
qemu=$(qemu_aarch64 "$release")
read -r _ emulator handler <<<"$qemu"
log="$(step_logs arm64-suite)/emulated.log"
work=$(mktemp -d)
on_exit rm -rf "$work"
clone_head "$work/source"

in_root=source/tools/release/arm64/in-root
if ! in_debian_root "$(debian_root "$release" buildd)" "$work" "$in_root/suite-prepare.sh" \
    "$(emulated_step "$in_root/suite-run.sh" "$emulator" "$handler")" >"$log" 2>&1; then
    grep -E -m 8 -A 2 'CMake Error|: error:|\*\*\*Failed|FAIL!|Unable to locate|E: ' "$log" >&2 || true
    tail -n 25 "$log" >&2
    fail "the suite under emulation failed (the whole log: $log)"
fi
grep -E '^qemu-aarch64 version|ARM aarch64|Test +#|tests passed|^Total Test time' "$log" | sed 's/^/[arm64 emulated] /'
count tests "$(sed -n 's/^100% tests passed, 0 tests failed out of //p' "$log")"
echo "arm64: the suite passed under emulation on Debian $release in $((SECONDS - started)) s"

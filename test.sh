#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless;
# docs/testing.md says what each step proves. Prints how long each step took.
#   ./test.sh           all of it
#   ./test.sh --quick   the formatting check and the fast tests only
#   ./test.sh --linux   all but the Windows release
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"

case "${1:-}" in
    "") part=whole ;;
    --quick) part=quick ;;
    --linux) part=linux ;;
    *) echo "usage: ./test.sh [--quick|--linux]" >&2; exit 2 ;;
esac
release=$(. /etc/os-release && echo "${VERSION_ID:-}")
# The Windows release is built from Debian 12's Qt source.
[ "$part" != whole ] || [ "$release" = 12 ] || {
    echo "The Windows release is proved from Debian 12; this is Debian ${release:-?}: the Linux part only."
    part=linux
}

# step NAME COMMAND...: runs a step and notes how long it took.
times=()
step() {
    local started=$SECONDS status=0
    "${@:2}" || status=$?
    times+=("$1: $((SECONDS - started)) s")
    return "$status"
}
declare -A background=()
finish() {
    ((${#background[@]} == 0)) || kill -- "${background[@]/#/-}" 2>/dev/null || true
    ((${#times[@]} == 0)) || printf 'took %s\n' "${times[@]}"
    rm -rf "$private"
}
# Each step's temporary files (lintian's among them) and the toolkit's
# runtime folder, which it makes in /tmp where none is set, go into folders
# of this run's own, removed when it ends, also by Ctrl-C. The temporary
# folder is made as /tmp is (anyone may add, only owners remove): the
# Debian builders make theirs there as the user's subordinate ids.
private=$(mktemp -d)
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
export TMPDIR="$private/tmp" XDG_RUNTIME_DIR="$private/runtime"
chmod 711 "$private"
mkdir -m 1777 "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Everything the whole command will need is installed first, in the
# foreground, before anything starts in the background: apt runs nowhere
# else.
install_for() {
    # shellcheck source=tools/lib/packages.sh
    . tools/lib/packages.sh
    need_packages_for "$1"
}
case "$part" in
    whole)
        step packages install_for whole
        step "Qt for Windows' source" tools/release/windows/build.sh source
        ;;
    linux) step packages install_for tests ;;
esac

# Qt for Windows, the clean Debian roots and the previous release's packages
# take long to make the first time, and are cached afterwards. Made in the
# background at the lowest priority, they take what the Linux part leaves
# idle of the processors and the network.
# Each in a process group of its own (job control, -m), ended with this
# script; not in a session of its own, where the kernel's per-session
# scheduling would give it an equal share whatever its niceness.
logs="$root/build/test-logs"
prepare() { # name command...
    nice -n 19 "${@:2}" >"$logs/$1.log" 2>&1 &
    background[$1]=$!
}
if [ "$part" != quick ]; then
    mkdir -p "$logs"
    set -m
    [ "$part" != whole ] || prepare windows-qt tools/release/windows/build.sh qt
    prepare debian-roots tools/release/debian/package.sh --roots-only 12 13
    # The previous release's packages, which the upgrade proofs start from,
    # are built in the roots (each waits for its root to be made), off the
    # path of the package checks, which need only the roots.
    prepare previous-release bash -c 'tools/release/debian/previous-release.sh 12 >/dev/null &&
        tools/release/debian/previous-release.sh 13 >/dev/null'
    set +m
fi
# Waits for what prepare started under NAME, if it did; fails with its log.
await() { # name
    [ -n "${background[$1]:-}" ] || return 0
    wait "${background[$1]}" \
        || { tail -n 20 "$logs/$1.log" >&2; echo "test.sh: preparing $1 failed (see $logs/$1.log)" >&2; exit 1; }
    unset "background[$1]"
}

if [ "$part" = quick ]; then
    step set-up tools/setup.sh --tests
    step formatting tools/test/format-check.sh
    step "fast tests" ctest --preset quick -j"$(nproc)"
    exit
fi
step formatting tools/test/format-check.sh
# On the machine the suite runs under the sanitizers; as the normal build
# makes it, inside Debian's builder on each release below.
step "sanitizers and fuzzers" tools/test/sanitize-and-fuzz.sh

await debian-roots
step "Debian 12 package" tools/release/debian/package.sh 12
step "Debian 13 package" tools/release/debian/package.sh 13
step reproducible tools/release/debian/reproducible.sh
step "Debian 12 arm64 package" tools/release/debian/package.sh --host=arm64 12
step "arm64 reproducible" tools/release/debian/reproducible.sh --host=arm64
await previous-release
step "Debian 12 upgrade" tools/release/debian/apt-upgrade.sh 12
step "Debian 13 upgrade" tools/release/debian/apt-upgrade.sh 13
step "arm64 suite emulated" tools/release/arm64/emulated-suite.sh
step "arm64 package emulated" tools/release/arm64/emulated-package.sh
[ "$part" = whole ] || exit 0

# The Windows proof runs in a fresh clone of the last commit: it proves the
# committed state and that the documented command works alone in a clone.
# Kept in the build folder when the proof fails, with its logs.
clone="$root/build/windows-proof"
rm -rf "$clone"
. tools/lib/project.sh
clone_head "$clone"
await windows-qt
if step "Windows proof" "$clone/tools/release/windows/check.sh"; then
    rm -rf "$clone" "$logs"
else
    echo "the Windows proof failed; its clone, with its logs, is kept in $clone" >&2
    exit 1
fi

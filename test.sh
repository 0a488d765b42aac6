#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless:
# the formatting check; the Debian package built, installed, started and
# removed; every test under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the fuzzers for a bounded time; every test program of the normal
# build, which treats warnings as errors; the package built again in another
# folder and compared byte for byte; from Debian 12, the same Linux part
# again in a fresh Debian 13 root, with this machine's package installed
# there, and the Windows release built (Qt for Windows once, then cached)
# and proved under Wine, in a fresh clone of this checkout: that proves the
# committed state (HEAD, not edits not yet committed) and that the
# documented command works alone in a fresh clone.
#   ./test.sh           all of it
#   ./test.sh --quick   the formatting check and the fast tests only
#   ./test.sh --linux   the Linux part on this machine only, as the Debian 13
#                       root runs it
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"

case "${1:-}" in
    "") quick=false linux_only=false ;;
    --quick) quick=true ;;
    --linux) quick=false linux_only=true ;;
    *) echo "usage: ./test.sh [--quick|--linux]" >&2; exit 2 ;;
esac

release=$(. /etc/os-release && echo "${VERSION_ID:-}")
# Qt for Windows and the Debian 13 root take long to make the first time,
# and are cached afterwards. Made in the background from the start, at low
# priority, they take what the Linux part leaves idle of the processors and
# the network. Only where no password is asked: a job in the background
# cannot be prompted.
windows_qt="" debian13_root="" prepared=""
if ! $quick && ! $linux_only && [ "$release" = 12 ] \
        && { [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; }; then
    prepared="$(mktemp -d)"
    # Each in a process group of its own (job control, -m), ended with this
    # script; not in a session of its own, where the kernel's per-session
    # scheduling would give it an equal share whatever its niceness.
    set -m
    nice -n 19 tools/windows/build.sh qt >"$prepared/windows-qt.log" 2>&1 &
    windows_qt=$!
    nice -n 19 tools/debian13-check.sh --root-only >"$prepared/debian13-root.log" 2>&1 &
    debian13_root=$!
    set +m
    trap 'kill -- -"$windows_qt" -"$debian13_root" 2>/dev/null || true' EXIT
fi
# Waits for a step started in the background, if it was; fails with its log.
await() { # job log
    [ -n "$1" ] || return 0
    wait "$1" || { tail -n 20 "$2" >&2; echo "test.sh: that step failed (see $2)" >&2; exit 1; }
}

tools/setup.sh --tests
tools/format-check.sh
if $quick; then
    ctest --preset quick -j"$(nproc)"
    exit
fi
tools/package-check.sh
tools/sanitize-and-fuzz.sh
ctest --preset dev -j"$(nproc)"
if $linux_only; then
    exit
fi
tools/reproducible-check.sh build/release/*.deb
# Both proofs below are made from Debian 12, for both releases.
if [ "$release" != 12 ]; then
    echo "The Debian 13 root and the Windows release are proved from Debian 12; this is Debian ${release:-?}."
    exit
fi
await "$debian13_root" "$prepared/debian13-root.log"
tools/debian13-check.sh build/release/*.deb

git diff --quiet HEAD || echo "note: the Windows proof runs on HEAD; edits not yet committed are not in it"
clone="$(mktemp -d)"
git clone -q --no-checkout "$root" "$clone/laser-calculators"
git -C "$clone/laser-calculators" checkout -q --detach "$(git rev-parse HEAD)"
await "$windows_qt" "$prepared/windows-qt.log"
if "$clone/laser-calculators/tools/windows/check.sh"; then
    rm -rf "$clone" "${prepared:-}"
else
    echo "the Windows proof failed; its clone, with its logs, is kept in $clone" >&2
    exit 1
fi

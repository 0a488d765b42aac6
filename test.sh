#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless:
# the formatting check; the Debian package built, installed, started and
# removed; every test under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the fuzzers for a bounded time; every test program of the normal
# build, which treats warnings as errors; then the Windows release built
# (Qt for Windows once, then cached) and proved under Wine.
#   ./test.sh           all of it
#   ./test.sh --quick   the formatting check and the fast tests only
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"

case "${1:-}" in
    "") quick=false ;;
    --quick) quick=true ;;
    *) echo "usage: ./test.sh [--quick]" >&2; exit 2 ;;
esac

tools/setup.sh --tests
tools/format-check.sh
if $quick; then
    ctest --preset quick -j"$(nproc)"
    exit
fi
tools/package-check.sh
tools/sanitize-and-fuzz.sh
ctest --preset dev -j"$(nproc)"
tools/windows/check.sh

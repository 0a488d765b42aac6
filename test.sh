#!/usr/bin/env bash
# What a contributor runs after every change: installs what building and
# the suite need (only what is missing), then checks the sources' format and
# the scripts, and runs the whole suite under the sanitizers and the
# fuzzers, headless.
# Prints how long each step took; docs/testing.md says what each proves.
# The release and its proofs are ./release.sh's.
#   ./test.sh           all of it
#   ./test.sh --quick   the formatting check and the fast tests only
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
case "${1:-}" in
    "") quick=false ;;
    --quick) quick=true ;;
    *) echo "usage: ./test.sh [--quick]" >&2; exit 2 ;;
esac
# shellcheck source=tools/lib/steps.sh
. tools/lib/steps.sh

if $quick; then
    step set-up tools/setup.sh --tests
    step formatting tools/test/format-check.sh
    step "fast tests" ctest --preset quick -j"$(nproc)"
    exit
fi
# shellcheck source=tools/lib/packages.sh
. tools/lib/packages.sh
step packages need_packages_for tests
step formatting tools/test/format-check.sh
step "sanitized suite" tools/test/sanitize-and-fuzz.sh sanitize
step fuzzers tools/test/sanitize-and-fuzz.sh fuzz

#!/usr/bin/env bash
# What a contributor runs after every change: installs what is missing,
# checks the sources' format and the scripts, and runs the whole suite under
# the sanitizers and the fuzzers, headless; docs/testing.md says what each
# step proves.
#   ./test.sh           all of it
#   ./test.sh --quick   the formatting check and the fast tests only
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
case "${1:-}" in
    "") quick=false ;;
    --quick) quick=true ;;
    *) echo "usage: ./test.sh [--quick]" >&2; exit 2 ;;
esac
. tools/lib/steps.sh
. tools/lib/packages.sh

if $quick; then
    steps_for test-quick
    add_step set-up -- tools/setup.sh --tests
    add_step formatting -- tools/test/format-check.sh
    add_step "fast tests" -- ctest --preset quick -j"$(nproc)"
else
    steps_for test
    add_step packages -- need_packages_for tests
    add_step formatting -- tools/test/format-check.sh
    add_step "sanitized suite" -- tools/test/sanitize-and-fuzz.sh sanitize
    add_step fuzzers -- tools/test/sanitize-and-fuzz.sh fuzz
fi
run_steps

#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (the asan preset), then the libFuzzer targets (the fuzz preset), side by
# side from the committed seed corpus; a finding's input is kept in
# build/fuzz/fuzz/artifacts/.
#   tools/test/sanitize-and-fuzz.sh            both halves
#   tools/test/sanitize-and-fuzz.sh sanitize   the sanitized test suite only
#   tools/test/sanitize-and-fuzz.sh fuzz       the fuzzers only
# FUZZ_SECONDS (60) bounds each fuzzer; JOBS (the processors) the builds' and
# the sanitized suite's parallel work.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
. tools/lib/project.sh
jobs="${JOBS:-$(nproc)}"
what="${1:-all}"

sanitize() {
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j "$jobs"
    ctest --preset asan -j "$jobs"
    count tests "$(ctest --preset asan -N | sed -n 's/^Total Tests: //p')"
}

fuzz() {
    cmake --preset fuzz -DFUZZ_SECONDS="${FUZZ_SECONDS:-60}" >/dev/null
    cmake --build --preset fuzz -j "$jobs"
    ctest --preset fuzz
    # How far each fuzzer got, before listing the tests writes that log anew.
    grep -E '^[0-9]+/[0-9]+ Test: |^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' \
        build/fuzz/Testing/Temporary/LastTest.log
    count tests "$(ctest --preset fuzz -N | sed -n 's/^Total Tests: //p')"
}

case "$what" in
    all) sanitize; fuzz ;;
    sanitize) sanitize ;;
    fuzz) fuzz ;;
    *) echo "usage: $0 [all|sanitize|fuzz]" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (the asan preset), then the libFuzzer targets
# (the fuzz preset), side by side, each for a bounded time from the
# committed seed corpus.
#
#   tools/test/sanitize-and-fuzz.sh            both halves
#   tools/test/sanitize-and-fuzz.sh sanitize   the sanitized test suite only
#   tools/test/sanitize-and-fuzz.sh fuzz       the fuzzers only
#
# FUZZ_SECONDS (60) bounds each fuzzer; JOBS (2) bounds the builds' and
# the sanitized suite's parallel work.
# Needs clang, libclang-rt-dev (libFuzzer) and libgmp-dev besides the
# build's own packages. Any finding makes the script fail.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
jobs="${JOBS:-2}"
seconds="${FUZZ_SECONDS:-60}"
what="${1:-all}"

sanitize() {
    cd "$root"
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j "$jobs"
    ctest --preset asan -j "$jobs"
}

fuzz() {
    local build="$root/build/fuzz"
    cd "$root"
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$jobs"
    mkdir -p "$build/artifacts"
    local program target dict pids=() targets=()
    # The fuzzers are the ones fuzz/CMakeLists.txt names and the build made;
    # each is bounded by time alone, so they run side by side.
    mkdir -p "$build/logs"
    for program in "$build"/fuzz/fuzz_*; do
        [[ -f "$program" && -x "$program" ]] || continue
        target="$(basename "$program")"
        dict=()
        if [ -f "$root/fuzz/${target#fuzz_}.dict" ]; then
            dict=(-dict="$root/fuzz/${target#fuzz_}.dict")
        fi
        # New inputs go to the build tree; the committed seeds stay as they are.
        mkdir -p "$build/corpus/$target"
        "$program" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
            -artifact_prefix="$build/artifacts/$target-" "${dict[@]}" \
            "$build/corpus/$target" "$root/fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1 &
        pids+=($!)
        targets+=("$target")
    done
    ((${#targets[@]})) || { echo "the fuzz build made no fuzzer" >&2; exit 1; }
    local i status found=0 log
    for i in "${!targets[@]}"; do
        target="${targets[$i]}" log="$build/logs/${targets[$i]}.log" status=0
        wait "${pids[$i]}" || status=$?
        echo "== $target: ${seconds}s"
        grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
        if [ "$status" -ne 0 ]; then
            tail -n 40 "$log" >&2
            echo "$target found a fault (status $status); the input is kept in $build/artifacts" >&2
            found=1
        fi
    done
    return "$found"
}

case "$what" in
    all) sanitize; fuzz ;;
    sanitize) sanitize ;;
    fuzz) fuzz ;;
    *) echo "usage: $0 [all|sanitize|fuzz]" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# Start-up time (launch to window mapped) and peak resident memory of both
# programs beside the floor, a bare Qt window with one Chinese label, and
# beside each program's form alone on a bare window (what the form, its style
# sheets, fonts and pictures cost without any of the program's code), all
# started the same way on a private virtual X server. Runs are interleaved so
# that a busy moment of the machine hits every program alike.
#   bench/startup/run.sh [build-dir] [rounds]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/bench}"
rounds="${2:-30}"

probe="$build/tools/desktop/window_probe/window_probe"
declare -A program=(
    [floor]="$build/bench/bare_window"
    [peakcalc]="$build/peakcalc/peakcalc"
    [dbmconv]="$build/dbmconv/dbmconv"
    [peakcalc-form]="$build/bench/peakcalc_form_only"
    [dbmconv-form]="$build/bench/dbmconv_form_only"
)
names=(floor peakcalc peakcalc-form dbmconv dbmconv-form)
for p in "$probe" "${program[@]}"; do
    [ -x "$p" ] || { echo "missing $p: configure with -DBUILD_BENCHMARKS=ON and build first" >&2; exit 1; }
done

. "$root/tools/lib/private-x-server.sh"

declare -A times memory
for ((r = 0; r < rounds; r++)); do
    for name in "${names[@]}"; do
        line=$("$probe" --runs 1 --settle 300 -- "${program[$name]}" 2>/dev/null | head -n 1)
        times[$name]+="$(sed -E 's/.*mapped ([0-9.]+) ms.*/\1/' <<<"$line") "
        memory[$name]+="$(sed -E 's/.*peak RSS ([0-9]+) kB.*/\1/' <<<"$line") "
    done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
floor_t=$(median <<<"${times[floor]}")
floor_m=$(median <<<"${memory[floor]}")
printf '%-14s %14s %8s %16s %8s\n' program "start-up (ms)" ratio "peak RSS (kB)" ratio
for name in "${names[@]}"; do
    t=$(median <<<"${times[$name]}")
    m=$(median <<<"${memory[$name]}")
    printf '%-14s %14.1f %8.3f %16d %8.3f\n' "$name" "$t" "$(bc -l <<<"$t / $floor_t")" "$m" "$(bc -l <<<"$m / $floor_m")"
done
echo "($rounds interleaved rounds, medians)"

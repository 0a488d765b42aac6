#!/usr/bin/env bash
# What dbmconv costs while it sits on the screen with its clock running: CPU
# time and wake-ups (voluntary context switches, per thread) over an idle
# stretch, from the moment its window shows, on a private virtual X server.
# Needs xvfb and xdotool.
#   bench/idle/run.sh [build-dir] [seconds]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/bench}"
seconds="${2:-60}"

. "$root/tools/lib/private-x-server.sh"
. "$root/tools/lib/window-driving.sh"
"$build/dbmconv/dbmconv" >/dev/null 2>&1 &
app=$!
trap 'kill "$app" 2>/dev/null || true; stop_private_x_server' EXIT
# Past start-up: its window shown.
visible_window 30 --pid "$app" >/dev/null || { echo "dbmconv showed no window in 30 s" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$app/stat"; }
switches() { # per thread: id, name and voluntary switches
    for t in "/proc/$app/task/"*; do
        printf '%s %s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm")" \
            "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")"
    done | sort
}

cpu0=$(cpu); switches0=$(switches)
sleep "$seconds"
cpu1=$(cpu); switches1=$(switches)

echo "dbmconv idle for $seconds s: CPU $(( (cpu1 - cpu0) * 1000 / ticks )) ms"
echo "wake-ups per thread over the stretch:"
join <(echo "$switches0") <(echo "$switches1") | awk '{printf "  %-8s %-16s %d\n", $1, $2, $5 - $3}'

#!/usr/bin/env bash
# Runs a cross-built test program under Wine, in its caller's prefix and
# display: CTest's emulator for the Windows build's tests
# (CMAKE_CROSSCOMPILING_EMULATOR in the windows preset). Qt Test writes its
# report to a file, then shown on standard output: Wine's console output
# lost lines on a busy machine. Wine's own words go to a file beside it,
# shown when there is no report. The exit code is the test program's.
# WINDOWS_SUITE_REPORTS names a folder to keep each report in, as
# <program>.txt, and Wine's words as <program>.wine.txt.
#   under-wine.sh PROGRAM.exe [ARGUMENT...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: under-wine.sh PROGRAM.exe [ARGUMENT...]" >&2; exit 2; }

if [ -n "${WINDOWS_SUITE_REPORTS:-}" ]; then
    report="$WINDOWS_SUITE_REPORTS/$(basename "$1" .exe).txt"
    wine_said="${report%.txt}.wine.txt"
    rm -f "$report" "$wine_said"
else
    report="$(mktemp)" wine_said="$(mktemp)"
    trap 'rm -f "$report" "$wine_said"' EXIT
fi
# The report's path as the program names it: Wine's drive Z: is the root of
# the file system.
windows_report="$(realpath -m -- "$report")"
windows_report="Z:${windows_report//\//\\}"
# Wine's errors are kept; its other notes are not.
status=0
WINEDEBUG=-all,err+all wine "$@" -o "$windows_report,txt" >"$wine_said" 2>&1 || status=$?
if ! cat "$report" 2>/dev/null; then
    echo "under-wine.sh: $1 wrote no report (exit code $status); Wine said:"
    cat "$wine_said"
fi
exit "$status"

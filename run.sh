#!/usr/bin/env bash
# Installs what is missing, builds, and starts one program:
#   ./run.sh            starts peakcalc
#   ./run.sh dbmconv    starts dbmconv
set -euo pipefail
project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

program="${1:-peakcalc}"
case "$program" in
    peakcalc|dbmconv) ;;
    *) echo "usage: ./run.sh [peakcalc|dbmconv]" >&2; exit 2 ;;
esac

"$project_root/tools/setup.sh"

if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "$program needs a desktop to open its window on, and this session has none (DISPLAY and WAYLAND_DISPLAY are not set)." >&2
    exit 1
fi
exec "$project_root/build/release/$program/$program"

#!/usr/bin/env bash
# Fails when a C++ source is not in the shape .clang-format gives it, naming
# each file and line. `tools/format-check.sh --fix` reformats them instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' '*.h.in')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${sources[@]}"
    exit
fi
if ! clang-format --dry-run -Werror "${sources[@]}"; then
    echo "Formatting differs from .clang-format: run tools/format-check.sh --fix" >&2
    exit 1
fi
echo "formatting: ${#sources[@]} files as .clang-format gives them"

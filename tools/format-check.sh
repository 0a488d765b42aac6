#!/usr/bin/env bash
# Fails when a C++ source is not in the shape .clang-format gives it, naming
# each file and line. `tools/format-check.sh --fix` reformats them instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Listed by git, so build trees and generated files stay out; a check that
# finds nothing to check fails rather than passing on nothing.
listed=$(git ls-files -- '*.cpp' '*.h' '*.h.in') || { echo "format-check: git cannot list the sources" >&2; exit 1; }
mapfile -t sources <<<"$listed"
if [ -z "$listed" ]; then
    echo "format-check: no C++ sources found to check" >&2
    exit 1
fi
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${sources[@]}"
    exit
fi
if ! clang-format --dry-run -Werror "${sources[@]}"; then
    echo "Formatting differs from .clang-format: run tools/format-check.sh --fix" >&2
    exit 1
fi
echo "formatting: ${#sources[@]} files as .clang-format gives them"

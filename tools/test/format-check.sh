#!/usr/bin/env bash
# Fails when a C++ source is not in the shape .clang-format gives it, or a
# shell script has anything shellcheck finds (.shellcheckrc), naming each
# file and line. `tools/test/format-check.sh --fix` reformats the C++ sources
# instead; shellcheck's findings are mended by hand.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

# list PATTERN...: the files git has that match, so build trees and generated
# files stay out; none fails rather than passing on nothing.
list() {
    local listed
    listed=$(git ls-files -- "$@") || { echo "format-check: git cannot list the sources" >&2; exit 1; }
    [ -n "$listed" ] || { echo "format-check: no files found to check ($*)" >&2; exit 1; }
    echo "$listed"
}
listed=$(list '*.cpp' '*.h' '*.h.in')
mapfile -t sources <<<"$listed"
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${sources[@]}"
    exit
fi
if ! clang-format --dry-run -Werror "${sources[@]}"; then
    echo "Formatting differs from .clang-format: run tools/test/format-check.sh --fix" >&2
    exit 1
fi
echo "formatting: ${#sources[@]} files as .clang-format gives them"

listed=$(list '*.sh' .ci/run 'debian/tests/*' | grep -v '^debian/tests/control$')
mapfile -t scripts <<<"$listed"
shellcheck --external-sources "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts clean"

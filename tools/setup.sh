#!/usr/bin/env bash
# Installs what is missing, then configures and builds a preset, for run.sh
# and test.sh --quick; safe to run again.
#   tools/setup.sh           what running needs: the programs (build/release)
#   tools/setup.sh --tests   also what the test suite needs, and the programs
#                            with their tests (build/dev)
set -euo pipefail
# shellcheck source=tools/lib/packages.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/packages.sh"

case "${1:-}" in
    "") list=run preset=release ;;
    --tests) list=tests preset=dev ;;
    *) fail "usage: tools/setup.sh [--tests]" ;;
esac
need_packages_for "$list"

cd "$project_root"
# Configuring says little that matters unless it fails; then all it said.
said=$(cmake --preset "$preset" 2>&1) || { echo "$said" >&2; fail "configuring the $preset build failed"; }
cmake --build --preset "$preset"

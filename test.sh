#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless:
# the Debian package installed and started, then every test program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

"$root/tools/setup.sh" --tests
"$root/tools/package-check.sh"
cd "${BUILD_DIR:-$root/build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"

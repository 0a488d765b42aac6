#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless:
# the Debian package built, installed, started and removed; every test under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers for a
# bounded time; then every test program of the normal build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

"$root/tools/setup.sh" --tests
"$root/tools/package-check.sh"
"$root/tools/sanitize-and-fuzz.sh"
cd "${BUILD_DIR:-$root/build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# Installs what the build needs (only what is missing), then configures and
# builds with a preset of CMakePresets.json. Used by run.sh and test.sh; safe
# to run again.
#   tools/setup.sh           what running needs: the programs (build/release)
#   tools/setup.sh --tests   also what the test suite needs, and the programs
#                            with their tests (build/dev)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-wqy-microhei   # a CJK font, so the Chinese texts draw as text
)
for_tests=false
if [ "${1:-}" = "--tests" ]; then
    for_tests=true
    packages+=(
        libgmp-dev                      # exact arithmetic for the reference checks
        clang libclang-rt-dev           # fuzzers and sanitizers (the runtime of the default clang)
        locales                         # a decimal-comma locale to test under
        xvfb libx11-dev                 # real X windows for the installed-program checks
        weston qt6-wayland              # ... and a headless Wayland compositor for them
        dpkg-dev file desktop-file-utils appstream lintian   # building and checking the package
        clang-format                    # the formatting check
    )
fi

. "$root/tools/packages.sh"
need_packages "${packages[@]}"

if $for_tests && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "Generating the de_DE.UTF-8 locale"
    $sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi

cd "$root"
if $for_tests; then
    cmake --preset dev >/dev/null
    cmake --build --preset dev
else
    cmake --preset release >/dev/null
    cmake --build --preset release
fi

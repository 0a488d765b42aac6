#!/usr/bin/env bash
# Installs what the build needs (only what is missing), then configures and
# builds into build/. Used by run.sh and test.sh; safe to run again.
#   tools/setup.sh           what building and running need
#   tools/setup.sh --tests   also what the test suite needs
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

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
        clang libclang-rt-14-dev        # fuzzers and sanitizers
        locales                         # a decimal-comma locale to test under
        xvfb libx11-dev                 # real X windows for the installed-program checks
        dpkg-dev file desktop-file-utils appstream   # building and validating the package
    )
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if $for_tests && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "Generating the de_DE.UTF-8 locale"
    $sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi

# Running needs only the programs, so a first build for running leaves the
# tests (and their packages) out; the test set-up turns them on for good.
options=()
targets=()
if $for_tests; then
    options+=(-DBUILD_TESTING=ON)
else
    [ -f "$build/CMakeCache.txt" ] || options+=(-DBUILD_TESTING=OFF)
    targets=(--target peakcalc dbmconv)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${options[@]}" >/dev/null
cmake --build "$build" "${targets[@]}"

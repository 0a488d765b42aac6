# shellcheck shell=bash
# shellcheck disable=SC2034 # the names it sets are for the sourcing script
# Sourced by the scripts that install what they need (tools/setup.sh,
# tools/windows/build.sh, art/render.sh): the Debian packages each part of
# the work needs, in one place, and one way to run apt and to install what
# is missing.
# shellcheck source=tools/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/project.sh"

# Building and running the programs.
run_packages=(
    g++ cmake ninja-build pkg-config dpkg-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-wqy-microhei   # a CJK font, so the Chinese texts draw as text
)
# The Linux test suite (./test.sh --linux), on a release root as on the
# machine itself.
test_packages=(
    git                             # the formatting check lists the sources with it
    python3                         # the scripts that read the forms and the accessibility bus
    libgmp-dev                      # exact arithmetic for the reference checks
    clang libclang-rt-dev           # fuzzers and sanitizers (the runtime of the default clang)
    locales                         # a decimal-comma locale to test under
    clang-format shellcheck         # the formatting check
    file desktop-file-utils appstream lintian man-db   # building and checking the package
    diffoscope-minimal              # what differs when the package is not reproducible
    xvfb libx11-dev                 # real X windows for the installed programs
    weston qt6-wayland              # ... and a headless Wayland compositor for them
    xdotool imagemagick             # waiting for their windows, and pictures of them
    dbus-daemon at-spi2-core python3-pyatspi   # their controls found by name
)
# The rest of the whole command on Debian 12: the release roots, and the
# Windows release cross-built and proved under Wine (fonts-wine: Wine's own
# Tahoma and friends, the default face of a Windows program there).
whole_packages=(
    debootstrap
    g++-mingw-w64-x86-64-posix nsis zip
    wine wine64 fonts-wine x11-utils
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# apt-get as root, never asking; waits up to ten minutes for another apt run
# (a desktop's automatic updates) to release dpkg's lock instead of failing.
apt_get() {
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# is_installed PACKAGE
is_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Installs the named Debian packages that are not installed yet; when apt
# fails, its own words are shown.
need_packages() {
    local missing=() p said
    for p in "$@"; do
        is_installed "$p" || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    said=$(apt_get update -q 2>&1) || { echo "$said" >&2; fail "apt-get update failed"; }
    said=$(apt_get install -y -q --no-install-recommends "${missing[@]}" 2>&1) \
        || { echo "$said" >&2; fail "could not install: ${missing[*]}"; }
}

# need_packages_for run|tests|whole: all that this much of the work needs,
# each list taking the ones before it.
need_packages_for() {
    local wanted=("${run_packages[@]}")
    case "$1" in
        run) ;;
        tests) wanted+=("${test_packages[@]}") ;;
        whole) wanted+=("${test_packages[@]}" "${whole_packages[@]}") ;;
        *) fail "need_packages_for: no list '$1'" ;;
    esac
    need_packages "${wanted[@]}"
}

# Sourced by the scripts that install what they need (tools/setup.sh,
# tools/package-check.sh, tools/windows/*.sh, ...): one way to run apt, to
# install what is missing and to fail with one clear line.

# One line naming what went wrong, then a non-zero exit.
fail() {
    echo "${0##*/}: $*" >&2
    exit 1
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# apt-get as root, never asking; waits up to ten minutes for another apt run
# (a second session, a desktop's automatic updates) instead of failing on its
# lock.
apt_get() {
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# Installs the named Debian packages that are not installed yet.
need_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    apt_get update -q >/dev/null 2>&1 \
        || fail "apt-get update failed (no network or no package archive?)"
    apt_get install -y -q --no-install-recommends "${missing[@]}" >/dev/null 2>&1 \
        || fail "could not install: ${missing[*]}"
}

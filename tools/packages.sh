# Sourced by the set-up scripts (tools/setup.sh, tools/windows/*.sh): one way
# to install what is missing and to fail with one clear line.

# One line naming what went wrong, then a non-zero exit.
fail() {
    echo "${0##*/}: $*" >&2
    exit 1
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# Installs the named Debian packages that are not installed yet; waits for
# another apt run instead of failing on its lock.
need_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -q >/dev/null 2>&1 \
        || fail "apt-get update failed (no network or no package archive?)"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 \
        install -y -q --no-install-recommends "${missing[@]}" >/dev/null 2>&1 \
        || fail "could not install: ${missing[*]}"
}

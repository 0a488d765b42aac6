# shellcheck shell=bash
# shellcheck disable=SC2034 # the names it sets are for the sourcing script
# Sourced by every command in tools/: what they all need to know about the
# project and how they fail.

project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Where what takes long to make (Qt for Windows, the clean Debian roots) is kept
# between runs, outside the checkout.
project_cache="${XDG_CACHE_HOME:-$HOME/.cache}/laser-calculators"

# One line naming what went wrong, then a non-zero exit.
fail() {
    echo "${0##*/}: $*" >&2
    exit 1
}

# clone_head DESTINATION: a clone of the checkout's last commit. The proofs
# that take one prove the committed state, so edits not yet committed are
# named as left out.
clone_head() {
    git -C "$project_root" diff --quiet HEAD \
        || echo "note: ${0##*/} proves the last commit; edits not yet committed are not in it"
    git clone --quiet --no-hardlinks "$project_root" "$1"
}

# vendor_detail NAME: a vendor detail as vendor.cmake sets it.
vendor_detail() {
    sed -n "s/^set($1[[:space:]]*\"\(.*\)\")/\1/p" "$project_root/vendor.cmake"
}

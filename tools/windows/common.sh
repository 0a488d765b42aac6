# Shared by tools/windows/build.sh and check.sh (sourced, not run): the
# set-up scripts' way to install what is missing and to fail in one line.
. "$(dirname "${BASH_SOURCE[0]}")/../packages.sh"

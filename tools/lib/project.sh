# shellcheck shell=bash
# shellcheck disable=SC2034 # the names it sets are for the sourcing script
# Sourced by every command in tools/: what they all need to know about the
# project and how they fail.

project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Where what takes long to make (Qt for Windows, the clean Debian roots, the
# previous release's builds) is kept between runs, outside the checkout.
project_cache="${XDG_CACHE_HOME:-$HOME/.cache}/laser-calculators"

# cache_entry KIND NAME COMMAND [ARGUMENT...]: the path of the cache's entry
# NAME, made first if missing by COMMAND ARGUMENT... PARTIAL ENTRY (its words
# on the error stream) at PARTIAL, moved to ENTRY only when it succeeded;
# what a failed one left goes at the kind's next make. KIND is the pattern
# the kind's entries match; runs take a kind in turns, under the lock named
# by what precedes its first *. A kind keeps the two used last: this
# release's and the one before, which a checkout of the previous release or
# a branch not yet merged still takes.
# shellcheck disable=SC2086 # KIND is a pattern
cache_entry() {
    local entry=$project_cache/$2 partial=$project_cache/.partial-${2//\//-} stem=${1%%\**} lock old status=0
    mkdir -p "${entry%/*}" || return
    exec {lock}>"$project_cache/${stem%[-/]}.lock"
    flock "$lock"
    if [ ! -e "$entry" ]; then
        rm -rf "$project_cache"/.partial-${1//\//-}
        "${@:3}" "$partial" "$entry" >&2 && mv -T "$partial" "$entry" || status=$?
    fi
    if ((status == 0)); then
        touch "$entry"
        find "$project_cache"/$1 -maxdepth 0 ! -name '*.lock' -printf '%T@ %p\n' \
            | sort -rn | tail -n +3 | cut -d ' ' -f 2- | while IFS= read -r old; do rm -rf "$old"; done
        echo "$entry"
    fi
    exec {lock}>&-
    return "$status"
}

fail() {
    echo "${0##*/}: $*" >&2
    exit 1
}

# on_exit COMMAND [ARGUMENT...]: runs COMMAND when this shell ends, by exit,
# failure, Ctrl-C or SIGTERM, before what was added earlier; the arguments
# as they are now, a function's variables as they are then. The one EXIT
# trap, so that no cleanup replaces another's. A subshell starts a list of
# its own; a second source of this file keeps the list.
exit_handlers_shell=${exit_handlers_shell:-}
[ -n "$exit_handlers_shell" ] || exit_handlers=()
on_exit() {
    if [ "$exit_handlers_shell" != "$BASHPID" ]; then
        exit_handlers=()
        exit_handlers_shell=$BASHPID
        trap run_exit_handlers EXIT
        trap 'exit 130' INT
        trap 'exit 143' TERM
    fi
    exit_handlers+=("$(printf '%q ' "$@")")
}
# exit_status is for the handlers to read; a second Ctrl-C does not cut the
# cleaning short, nor a failed handler the others.
run_exit_handlers() {
    exit_status=$?
    trap '' INT TERM
    local i
    for ((i = ${#exit_handlers[@]} - 1; i >= 0; i--)); do
        eval "${exit_handlers[i]}" || true
    done
}

# count WHAT N: notes in the running step's record (tools/lib/steps.sh)
# that it proved N of WHAT: tests, windows-checks, files.
count() {
    [ -z "${STEP_COUNTS:-}" ] || echo "$1 $2" >>"$STEP_COUNTS"
}

# clone_head DESTINATION: a clone of the checkout's last commit, for the
# proofs of the committed state.
clone_head() {
    git -C "$project_root" diff --quiet HEAD \
        || echo "note: ${0##*/} proves the last commit; edits not yet committed are not in it"
    git clone --quiet --no-hardlinks "$project_root" "$1"
}

# vendor_detail NAME: a vendor detail as vendor.cmake sets it.
vendor_detail() {
    sed -n "s/^set($1[[:space:]]*\"\(.*\)\")/\1/p" "$project_root/vendor.cmake"
}

package_name=$(sed -n 's/^Source: *//p' "$project_root/debian/control")

debian_releases=(12 13)

# debian_version_suffix 12|13: what a release's binary packages add to the
# version (sbuild's --append-to-version): two releases' packages differ, so
# their names must too, and 13's sorts above 12's for an upgraded system.
# The source package, the Windows files and AppStream keep the version alone.
debian_version_suffix() { echo "+deb$1"; }

# The release a run makes is debian/changelog's newest entry; its files go
# into one folder, release_part NAME one part of it (source, debian-12,
# debian-13, apt, windows).
release_version=$(sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p' "$project_root/debian/changelog")
release_folder="$project_root/build/release/$release_version"
release_part() { echo "$release_folder/$1"; }

# The release users upgrade from, and its commit.
previous_version=1.0.0
previous_commit=07f95e6

# Each command's logs, kept until its next run.
logs_folder="$project_root/build/logs"
# step_logs NAME: the folder for what a script's own tools say: the running
# step's own (STEP_LOGS), or build/logs/NAME for a script run by hand.
step_logs() {
    local folder=${STEP_LOGS:-$logs_folder/$1}
    mkdir -p "$folder"
    echo "$folder"
}

# without_top_entry: debian/changelog on standard input, less its newest
# entry.
without_top_entry() {
    awk 'FNR > 1 && /^[a-z0-9][a-z0-9.+~-]* \(/ { on = 1 } on'
}

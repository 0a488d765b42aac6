# shellcheck shell=bash
# Sourced by ./test.sh and ./release.sh: a command made of timed steps, with
# temporary folders of its own and preparations in the background.
#   step NAME COMMAND...     runs a step, notes how long it took
#   prepare NAME COMMAND...  starts COMMAND in the background at the lowest
#                            priority, its output in $logs_folder/NAME.log
#   await NAME               waits for it; fails with its log's end
# At the end, also by Ctrl-C, the background work is ended, the temporary
# folders removed and each step's time printed.
# shellcheck source=tools/lib/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/project.sh"

step_times=()
step() {
    local started=$SECONDS status=0
    "${@:2}" || status=$?
    step_times+=("$1: $((SECONDS - started)) s")
    return "$status"
}

declare -A background=()
steps_finish() {
    ((${#background[@]} == 0)) || kill -- "${background[@]/#/-}" 2>/dev/null || true
    ((${#step_times[@]} == 0)) || printf 'took %s\n' "${step_times[@]}"
    rm -rf "$steps_private"
}
# Each step's temporary files (lintian's among them) and the toolkit's
# runtime folder, which it makes in /tmp where none is set, go into folders
# of this run's own. The temporary folder is made as /tmp is (anyone may
# add, only owners remove): the Debian builders make theirs there as the
# user's subordinate ids.
steps_private=$(mktemp -d)
trap steps_finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
export TMPDIR="$steps_private/tmp" XDG_RUNTIME_DIR="$steps_private/runtime"
chmod 711 "$steps_private"
mkdir -m 1777 "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Each in a process group of its own (job control, -m), ended with the
# command; not in a session of its own, where the kernel's per-session
# scheduling would give it an equal share whatever its niceness.
prepare() {
    mkdir -p "$logs_folder"
    set -m
    nice -n 19 "${@:2}" >"$logs_folder/$1.log" 2>&1 &
    background[$1]=$!
    set +m
}
await() {
    [ -n "${background[$1]:-}" ] || return 0
    wait "${background[$1]}" \
        || { tail -n 20 "$logs_folder/$1.log" >&2; fail "preparing $1 failed (see $logs_folder/$1.log)"; }
    unset "background[$1]"
}

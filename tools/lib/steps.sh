# shellcheck shell=bash
# Sourced by ./test.sh and ./release.sh: a command made of timed steps, with
# temporary folders of its own and preparations in the background.
#   step NAME COMMAND...     runs a step, notes how long it took
#   prepare NAME COMMAND...  starts COMMAND in the background at the lowest
#                            priority, its output in $logs_folder/NAME.log
#   await NAME               waits for it; fails with its log's end
# At the end, also by Ctrl-C, the background work is ended, the temporary
# folders removed and each step's time printed, a failed step's among them.
# shellcheck source=tools/lib/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/project.sh"

step_times=()
current_step="" step_started=0
# The step runs in this shell under its set -e, as if written in its place:
# a failed command inside a function stops the step, and the command, there
# (called behind || or if, it would not).
step() {
    current_step=$1 step_started=$SECONDS
    "${@:2}"
    step_times+=("$1: $((SECONDS - step_started)) s")
    current_step=""
}

declare -A background=()
steps_finish() {
    ((${#background[@]} == 0)) || kill -- "${background[@]/#/-}" 2>/dev/null || true
    [ -z "$current_step" ] || step_times+=("$current_step: failed after $((SECONDS - step_started)) s")
    ((${#step_times[@]} == 0)) || printf 'took %s\n' "${step_times[@]}"
    rm -rf "$steps_private"
}
# Each step's temporary files (lintian's among them) and the toolkit's
# runtime folder, which it makes in /tmp where none is set, go into folders
# of this run's own. The temporary folder is made as /tmp is (anyone may
# add, only owners remove): the Debian builders make theirs there as the
# user's subordinate ids.
steps_private=$(mktemp -d)
on_exit steps_finish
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

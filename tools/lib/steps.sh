# shellcheck shell=bash
# Sourced by ./test.sh, ./release.sh and tools/release/windows/make-and-prove.sh:
# the one way a command runs its steps, each declared once by add_step and
# run in order by run_steps.
#   steps_for COMMAND [INPUTS [anew]]
#       logs and records into build/logs/COMMAND/, or the folder of the
#       outer command's step that runs it; with INPUTS (the commit, the keys'
#       fingerprints, the settings, as text) a run resumes: the steps that
#       passed with the same inputs, up to the first that did not, are kept;
#       anew keeps none
#   add_step NAME [OPTION...] -- [COMMAND...]
#     --always        runs each time, and does not end what is kept
#     --background    COMMAND starts and the steps go on; its output only in
#                     its log
#     --awaits=NAME   first waits for the background step NAME
#     --makes=PATH    what the step makes (a glob): removed before it runs,
#                     and a kept step's must still be there
#   run_steps
# A step's output goes to the terminal and NAME.log (NAME in kebab-case),
# its scripts' tools' words into NAME/ beside it (step_logs); its record
# NAME.record says whether it passed, its time, its inputs and what it
# counted (count). The first step that fails stops the command, also a failed
# command inside a function: a step runs under set -e as if written in its
# place. At the end, also by Ctrl-C, the background is ended and each step's
# time printed.
# Not make: a step's inputs are the commit, keys and settings, not files with
# times, and each part of the release is a run of its own from nothing, whose
# steps are proofs in order more than targets.
# shellcheck source=tools/lib/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/project.sh"

step_names=() step_options=() step_commands=()
add_step() {
    local name=$1 options=()
    shift
    while [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    shift
    step_names+=("$name")
    step_options+=("$(printf '%q ' "${options[@]}")")
    local command=""
    (($# == 0)) || command=$(printf '%q ' "$@")
    step_commands+=("$command")
}

steps_logs="" steps_inputs="" steps_resume=false
steps_for() {
    steps_logs=${STEP_LOGS:-$logs_folder/$1}
    steps_inputs=""
    [ -z "${2:-}" ] || steps_inputs=$(sha256sum <<<"$2" | cut -c1-16)
    [ -z "$steps_inputs" ] || [ "${3:-}" = anew ] || steps_resume=true
    $steps_resume || rm -rf "$steps_logs"
    mkdir -p "$steps_logs"
    # What the steps count also counts for the step of an outer command
    # that runs this one.
    steps_outer_counts=${STEP_COUNTS:-}
    unset STEP_COUNTS
}

step_slug() { tr '[:upper:] ' '[:lower:]-' <<<"$1" | tr -cd 'a-z0-9.\n-'; }

# step_option I NAME: the value of step I's --NAME=VALUE, "set" for a bare
# --NAME. step_makes I: its paths now.
step_option() {
    local options option
    eval "options=(${step_options[$1]})"
    for option in "${options[@]}"; do
        case "$option" in
            "--$2") echo set ;;
            "--$2="*) echo "${option#*=}" ;;
        esac
    done
}
step_makes() {
    local pattern
    while read -r pattern; do
        [ -z "$pattern" ] || compgen -G "$pattern" || true
    done < <(step_option "$1" makes)
}

# kept_before: the index of the first step that runs; those before it, but
# for --always and --background ones, are kept.
kept_before() {
    local i record pattern
    $steps_resume || { echo 0; return; }
    for i in "${!step_names[@]}"; do
        [ -z "$(step_option "$i" always)$(step_option "$i" background)" ] || continue
        record="$steps_logs/$(step_slug "${step_names[i]}").record"
        if ! grep -qx 'status passed' "$record" 2>/dev/null || ! grep -qx "inputs $steps_inputs" "$record"; then
            echo "$i"
            return
        fi
        while read -r pattern; do
            [ -z "$pattern" ] || compgen -G "$pattern" >/dev/null || { echo "$i"; return; }
        done < <(step_option "$i" makes)
    done
    echo "${#step_names[@]}"
}

# write_record NAME STATUS SECONDS
write_record() {
    local slug counts
    slug=$(step_slug "$1")
    counts="$steps_logs/$slug.counts"
    {
        echo "step $1"
        echo "status $2"
        echo "seconds $3"
        echo "inputs ${steps_inputs:-none}"
        [ ! -s "$counts" ] || sed 's/^/counted /' "$counts"
    } >"$steps_logs/$slug.record.new"
    mv "$steps_logs/$slug.record.new" "$steps_logs/$slug.record"
    [ -z "$steps_outer_counts" ] || [ ! -s "$counts" ] || cat "$counts" >>"$steps_outer_counts"
    rm -f "$counts"
}

step_times=()
current_step="" step_started=0
declare -A background=() background_step=()
run_steps() {
    local i j first name slug awaited command
    first=$(kept_before)
    # How many steps are kept, for a step that checks what they made.
    STEPS_KEPT=0
    for ((i = 0; i < first; i++)); do
        [ -n "$(step_option "$i" always)$(step_option "$i" background)" ] || STEPS_KEPT=$((STEPS_KEPT + 1))
    done
    export STEPS_KEPT
    for i in "${!step_names[@]}"; do
        name=${step_names[i]}
        slug=$(step_slug "$name")
        if [ -n "$(step_option "$i" background)" ]; then
            # A preparation that only kept steps wait for is not started.
            awaited=""
            for j in "${!step_names[@]}"; do
                ((j < first)) || [ "$(step_option "$j" awaits)" != "$name" ] || awaited=yes
            done
            [ -z "$awaited" ] || start_background "$i"
            continue
        fi
        if ((i < first)) && [ -z "$(step_option "$i" always)" ]; then
            echo "== $name: kept, passed before with the same inputs"
            step_times+=("$name: kept")
            continue
        fi
        echo "== $name"
        current_step=$name step_started=$SECONDS
        awaited=$(step_option "$i" awaits)
        [ -z "$awaited" ] || await_background "$awaited"
        while read -r made; do rm -rf "$made"; done < <(step_makes "$i")
        eval "command=(${step_commands[i]})"
        if ((${#command[@]})); then
            step_environment "$slug"
            # A failure (pipefail) ends this shell; the exit handler records
            # it. tee outlives a Ctrl-C, so that what the step says as it
            # cleans up is kept, and no cleanup dies of a broken pipe.
            ("${command[@]}") 2>&1 | (trap '' INT TERM && exec tee "$steps_logs/$slug.log")
            unset STEP_COUNTS STEP_LOGS
        fi
        write_record "$name" passed $((SECONDS - step_started))
        step_times+=("$name: $((SECONDS - step_started)) s")
        current_step=""
    done
}

# step_environment SLUG: what a step's scripts are handed.
step_environment() {
    export STEP_COUNTS="$steps_logs/$1.counts" STEP_LOGS="$steps_logs/$1"
    rm -rf "$STEP_COUNTS" "$STEP_LOGS"
}

# Each in a process group of its own (-m), ended with the command; not in a
# session of its own, where the kernel's per-session scheduling would give it
# an equal share whatever its niceness.
start_background() {
    local name=${step_names[$1]} slug command
    slug=$(step_slug "$name")
    eval "command=(${step_commands[$1]})"
    set -m
    (
        started=$SECONDS status=passed
        step_environment "$slug"
        # Waited for, not called behind ||, so that set -e holds in it.
        "${command[@]}" >"$steps_logs/$slug.log" 2>&1 &
        wait $! || status=failed
        write_record "$name" "$status" $((SECONDS - started))
    ) &
    background[$name]=$!
    background_step[$name]=$slug
    set +m
}
await_background() {
    local slug=${background_step[$1]:-}
    [ -n "$slug" ] || return 0
    wait "${background[$1]}" || true
    unset "background[$1]"
    grep -qx 'status passed' "$steps_logs/$slug.record" 2>/dev/null && return 0
    tail -n 25 "$steps_logs/$slug.log" >&2
    fail "$1 failed (its log: $steps_logs/$slug.log)"
}

steps_finish() {
    ((${#background[@]} == 0)) || kill -- "${background[@]/#/-}" 2>/dev/null || true
    if [ -n "$current_step" ]; then
        write_record "$current_step" failed $((SECONDS - step_started))
        step_times+=("$current_step: failed after $((SECONDS - step_started)) s (its log: $steps_logs/$(step_slug "$current_step").log)")
    fi
    ((${#step_times[@]} == 0)) || printf 'took %s\n' "${step_times[@]}"
    rm -rf "$steps_private"
}
# Each step's temporary files (lintian's among them) and the toolkit's
# runtime folder, which it makes in /tmp where none is set, are this run's
# own. The temporary folder is made as /tmp is: the Debian builders make
# theirs there as the user's subordinate ids.
steps_private=$(mktemp -d)
on_exit steps_finish
export TMPDIR="$steps_private/tmp" XDG_RUNTIME_DIR="$steps_private/runtime"
chmod 711 "$steps_private"
mkdir -m 1777 "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# shellcheck shell=bash
# Sourced by the scripts that drive the programs' windows as a screen reader
# meets them (tools/screenshots.sh, tools/dark-desktop-check.sh): a private
# virtual X server and a private session bus, on which the programs show
# their accessibility bus, and a scratch folder that holds the runtime
# folder. All of it, and a program still running, goes when the sourcing
# script ends, also by Ctrl-C or SIGTERM; nothing on the user's own desktop
# or buses is touched. Needs packages.sh (fail) sourced first, xvfb,
# dbus-daemon, at-spi2-core, python3-pyatspi, xdotool and imagemagick.

scratch="$(mktemp -d)"
program=""
mkdir -m 700 "$scratch/runtime"
# The bus launcher puts the accessibility bus's socket here.
export XDG_RUNTIME_DIR="$scratch/runtime"
. "$(dirname "${BASH_SOURCE[0]}")/private-x-server.sh"
. "$(dirname "${BASH_SOURCE[0]}")/window_driving.sh"
. "$(dirname "${BASH_SOURCE[0]}")/examples.sh"

private_desktop_end() {
    local pid
    for pid in "$program" "${private_bus:-}" "${private_x_server:-}"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap private_desktop_end EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The session bus starts the accessibility bus when a program asks for it,
# and both end with it. Started after the X server, so the launcher names
# its bus after this display.
exec {private_bus_fd}<> <(:)
dbus-daemon --session --nofork --nopidfile --address="unix:dir=$XDG_RUNTIME_DIR" \
    --print-address="$private_bus_fd" >/dev/null 2>&1 &
private_bus=$!
read -r -t 10 -u "$private_bus_fd" DBUS_SESSION_BUS_ADDRESS || fail "no private session bus in 10 s"
export DBUS_SESSION_BUS_ADDRESS
unset AT_SPI_BUS_ADDRESS
# Qt shows its controls on the bus only to a screen reader that asks, unless
# told to always.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# start_program COMMAND...: starts COMMAND, whose own output is not shown;
# its process is $program until stop_program ends it.
start_program() {
    "$@" >/dev/null 2>&1 &
    program=$!
}

stop_program() {
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    program=""
}

# accessible_window STEP...: takes the steps of tools/accessible-window.py in
# the window of $program.
accessible_window() {
    "$(dirname "${BASH_SOURCE[0]}")/accessible-window.py" "$program" "$@"
}

# example_picture OUTPUT EXAMPLE [MEASURED...] -- COMMAND...: starts COMMAND,
# types the example EXAMPLE (tools/examples.sh: peakcalc or dbmconv) into its
# fields by their accessible names, presses its key, and waits until the
# answer field reads the answer. Prints the rectangle of each control named
# MEASURED within the window ("x y w h" a line), saves the window as the
# picture OUTPUT once it is drawn, and ends the program.
example_picture() {
    local output=$1 example=$2 steps=() window i
    shift 2
    local -n inputs="${example}_inputs" key="${example}_key" answer="${example}_answer"
    for ((i = 0; i < ${#inputs[@]}; i += 2)); do
        steps+=(set "${inputs[i]}" "${inputs[i + 1]}")
    done
    steps+=(press "$key" await "${answer[0]}" "${answer[1]}")
    while [ "$1" != -- ]; do
        steps+=(extents "$1")
        shift
    done
    shift
    start_program "$@"
    accessible_window "${steps[@]}" || fail "$example's example failed in: $*"
    window=$(visible_window 30 --pid "$program") || fail "no X window in 30 s from: $*"
    steady_picture "$output" "$window" || fail "the window of $* kept changing"
    stop_program
}

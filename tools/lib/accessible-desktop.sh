# shellcheck shell=bash
# Sourced by the scripts that drive the programs' windows as a screen reader
# meets them (tools/desktop/screenshots.sh, dark-desktop-check.sh): a
# private X server and session bus, on which the programs show their
# accessibility bus, and a scratch folder ($scratch), which go, with a
# program still running, when the script ends; the user's own desktop and
# buses are not touched. Needs tools/lib/project.sh sourced first, and what
# tools/setup.sh --tests installs.

# The X server makes a runtime folder of its own, where the bus launcher puts
# the accessibility bus's socket, and removes it when it stops.
unset XDG_RUNTIME_DIR
# shellcheck source=tools/lib/private-x-server.sh
. "$(dirname "${BASH_SOURCE[0]}")/private-x-server.sh"
# shellcheck source=tools/lib/window-driving.sh
. "$(dirname "${BASH_SOURCE[0]}")/window-driving.sh"
# shellcheck source=tools/lib/examples.sh
. "$(dirname "${BASH_SOURCE[0]}")/examples.sh"

scratch="" program="" private_bus=""
# Each process ends before the folder its files are in goes. The bus's
# process group holds the accessibility bus and its registry too, which are
# not this shell's children: waited for until none is left, up to 5 s.
private_desktop_end() {
    local deadline=$((SECONDS + 5))
    [ -z "$program" ] || stop_program
    if [ -n "$private_bus" ]; then
        kill -- "-$private_bus" 2>/dev/null || true
        wait "$private_bus" 2>/dev/null || true
        while kill -0 -- "-$private_bus" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
            sleep 0.1
        done
    fi
    stop_private_x_server
    wait "$private_x_server" 2>/dev/null || true
    [ -z "$scratch" ] || rm -rf "$scratch"
}
on_exit private_desktop_end
scratch="$(mktemp -d)"

# Started after the X server, so the launcher names the accessibility bus
# after this display, and in a process group of its own, which all it starts
# joins. Not dbus-run-session, which wraps one command: here the bus serves
# the sourcing shell for the script's life.
exec {private_bus_fd}<> <(:)
setsid dbus-daemon --session --nofork --nopidfile --address="unix:dir=$XDG_RUNTIME_DIR" \
    --print-address="$private_bus_fd" >/dev/null 2>&1 &
private_bus=$!
read -r -t 10 -u "$private_bus_fd" DBUS_SESSION_BUS_ADDRESS \
    || fail "no private session bus in 10 s (is dbus-daemon installed?)"
export DBUS_SESSION_BUS_ADDRESS
unset AT_SPI_BUS_ADDRESS
# Else Qt shows its controls on the bus only to a screen reader that asks.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The accessibility bus and its registry, which the session bus starts when
# first asked, started before any program and waited for: a program shows
# its window there only if they answer its calls within D-Bus's 25 s, which
# under emulation on a busy machine a start may not.
/usr/bin/python3 -c 'import pyatspi; pyatspi.setTimeout(120000, 120000); pyatspi.Registry.getDesktop(0).childCount' \
    || fail "no accessibility bus and registry within 120 s"

# start_program COMMAND...: its output not shown; $program until
# stop_program.
start_program() {
    "$@" >/dev/null 2>&1 &
    program=$!
}

stop_program() {
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    program=""
}

# accessible_window STEP...: accessible-window.py's steps in $program's
# window.
accessible_window() {
    "$(dirname "${BASH_SOURCE[0]}")/accessible-window.py" "$program" "$@"
}

# example_picture OUTPUT EXAMPLE [MEASURED...] -- COMMAND...: COMMAND's
# window, once its answer field reads the answer to the example EXAMPLE
# (peakcalc or dbmconv), as the picture OUTPUT; each control named MEASURED
# as "x y w h" within it in the array `rects`; then the program ended.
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
    # The tool's own line says what failed.
    accessible_window "${steps[@]}" >"$scratch/rects" || exit 1
    # shellcheck disable=SC2034 # for the sourcing script
    mapfile -t rects <"$scratch/rects"
    window=$(visible_window 30 --pid "$program") || fail "no X window in 30 s from: $*"
    steady_picture "$output" "$window" || fail "the window of $* kept changing"
    stop_program
}

# box_picture OUTPUT STEP... -- COMMAND...: the box that the steps STEP open
# in COMMAND's window as the picture OUTPUT, its text's rectangle ("x y w h")
# in the array `rects`; then the box closed by its button and the program
# ended.
box_picture() {
    local output=$1 steps=() title pattern box
    shift
    while [ "$1" != -- ]; do
        steps+=("$1")
        shift
    done
    shift
    start_program "$@"
    accessible_window "${steps[@]}" box extents ">label" >"$scratch/box" || exit 1
    {
        read -r title
        # shellcheck disable=SC2034 # for the sourcing script
        mapfile -t rects
    } <"$scratch/box"
    # Its X window is the one its title names, each character as it stands.
    # shellcheck disable=SC2001 # each of a set of characters quoted
    pattern="^$(sed 's/[][\\.*^$+?(){}|]/\\&/g' <<<"$title")\$"
    box=$(visible_window 30 --all --pid "$program" --name "$pattern") \
        || fail "no X window for the box '$title' in 30 s from: $*"
    steady_picture "$output" "$box" || fail "the box '$title' of $* kept changing"
    accessible_window box press ">push button" shut >/dev/null || exit 1
    stop_program
}

# Sourced by the scripts that drive the programs' real windows with xdotool
# (tools/screenshots.sh, tools/dark-desktop-check.sh, tools/windows/check.sh):
# waiting for a window, clicking and typing into it, and picturing it.

# visible_window SECONDS CRITERIA...: the first visible window that
# `xdotool search CRITERIA` finds within SECONDS; fails when none shows.
# Debian 12's xdotool ends a search on an X error when any window goes away
# while it reads it, as windows do while a program starts (Wine's above all);
# so each search is one try, not the answer, and --sync is no use.
visible_window() {
    local deadline=$((SECONDS + $1)) window
    shift
    while :; do
        window="$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1)"
        [ -z "$window" ] || { echo "$window"; return 0; }
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# click_type WINDOW X Y [TEXT]: clicks at (X, Y) inside the window, then types.
click_type() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    [ -z "${4:-}" ] || xdotool type --delay 30 "$4"
}

# window_picture OUTPUT STEP COMMAND...: starts COMMAND, waits for its window,
# runs STEP WINDOW, saves the window as the picture OUTPUT, and ends the
# program, whose own output is not shown.
window_picture() {
    local output=$1 step=$2 pid window
    shift 2
    "$@" >/dev/null 2>&1 &
    pid=$!
    window=$(visible_window 60 --pid "$pid") || fail "no window in a minute from: $*"
    xdotool windowfocus --sync "$window"
    "$step" "$window"
    sleep 0.5 # for the last keystroke's repaint
    import -window "$window" "$output"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

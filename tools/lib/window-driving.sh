# shellcheck shell=bash
# Sourced by the scripts that drive the programs' real windows
# (tools/lib/accessible-desktop.sh, tools/lib/windows-programs.sh):
# waiting for a window and picturing it. Needs xdotool and imagemagick.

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

# steady_picture OUTPUT WINDOW: saves the window as the picture OUTPUT once
# two grabs in a row agree, so that no repaint is under way; a clock that
# ticks between two grabs only costs one more. Keeps its earlier grab beside
# OUTPUT; fails when the window has not held still for ten seconds.
steady_picture() {
    local deadline=$((SECONDS + 10)) before="$1.before.png"
    import -window "$2" "$before"
    while :; do
        import -window "$2" "$1"
        if [ "$(compare -metric AE "$before" "$1" null: 2>&1)" = 0 ]; then
            rm -f "$before"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || return 1
        mv "$1" "$before"
    done
}

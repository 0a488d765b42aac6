# shellcheck shell=bash
# Sourced by accessible-desktop.sh and windows-programs.sh: waiting for a
# window and picturing it.

# visible_window SECONDS CRITERIA...: the first visible window that
# `xdotool search CRITERIA` finds within SECONDS. Debian 12's xdotool ends a
# search on an X error when any window goes away while it reads it, as
# windows do while a program starts (Wine's above all): so each search is one
# try, and --sync is no use.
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

# steady_picture OUTPUT WINDOW: the window as OUTPUT once two grabs in a row
# agree, so that no repaint is under way (a clock's tick costs one more);
# fails, the earlier grab kept beside OUTPUT, when it has not held still
# within ten seconds.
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

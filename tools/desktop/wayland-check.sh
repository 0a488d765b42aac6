#!/usr/bin/env bash
# Starts each program natively under Wayland on a private headless weston,
# and checks in the protocol log (WAYLAND_DEBUG=1) that it maps its window:
# an xdg toplevel whose app id is its desktop entry's id,
# <VENDOR_ID_PREFIX>.<program>, which ties the window to its entry's icon and
# name in a dock, then a configure acknowledged and a first buffer committed
# on its surface. Nothing outside a Wayland client can ask a window to close,
# so once mapped each program, still running, is ended with SIGTERM.
#   tools/desktop/wayland-check.sh /usr/bin/peakcalc /usr/bin/dbmconv
set -euo pipefail
(($#)) || { echo "usage: $0 program..." >&2; exit 2; }
# shellcheck source=tools/lib/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/project.sh"
id_prefix=$(vendor_detail VENDOR_ID_PREFIX)

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=wayland-check
compositor=""
cleanup() {
    [ -z "$compositor" ] || kill "$compositor" 2>/dev/null || true
    rm -rf "$runtime"
}
on_exit cleanup

# --no-config: the user's weston.ini has no say in the check.
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" \
    --idle-time=0 --no-config >"$runtime/weston.log" 2>&1 &
compositor=$!
for ((i = 0; i < 100; i++)); do
    [ -S "$runtime/$socket" ] && break
    sleep 0.05
done
if [ ! -S "$runtime/$socket" ]; then
    echo "the headless weston compositor did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi

# mapped_window LOG: the toplevel's app id, then "mapped" once it is.
# libwayland writes an object as xdg_surface@14 up to 1.22 and as
# xdg_surface#14 from 1.23 (Debian 13).
mapped_window() {
    awk '
        { gsub(/#/, "@") }
        match($0, /get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+\)/) {
            split(substr($0, RSTART, RLENGTH), id, /@|[,)]/); surfaceOf[id[2]] = id[4]
        }
        match($0, /xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@[0-9]+/) {
            split(substr($0, RSTART, RLENGTH), id, /@|\./); xdg = id[2]; toplevel = id[4]
            surface = surfaceOf[xdg]
        }
        toplevel != "" && index($0, "-> xdg_toplevel@" toplevel ".set_app_id(\"") {
            appId = $0; sub(/.*set_app_id\("/, "", appId); sub(/"\).*/, "", appId)
        }
        xdg != "" && index($0, "-> xdg_surface@" xdg ".ack_configure(") { configured = 1 }
        configured && index($0, "-> wl_surface@" surface ".attach(wl_buffer@") { attached = 1 }
        attached && index($0, "-> wl_surface@" surface ".commit()") { mapped = 1 }
        END { print appId; if (mapped) print "mapped" }
    ' "$1"
}

status=0
for program in "$@"; do
    name=$(basename "$program")
    log="$runtime/$name.wayland.log"
    # There before the program is: the loop below may read it first.
    : >"$log"
    env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" \
        XDG_RUNTIME_DIR="$runtime" WAYLAND_DEBUG=1 "$program" >/dev/null 2>"$log" &
    pid=$!
    start=$(date +%s%N)
    verdict=""
    for ((i = 0; i < 200; i++)); do
        verdict=$(mapped_window "$log")
        [[ "$verdict" == *mapped ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    took=$((($(date +%s%N) - start) / 1000000))
    running=yes
    kill -0 "$pid" 2>/dev/null || running=no
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    app_id=$(head -n 1 <<<"$verdict")
    if [[ "$verdict" != *mapped ]] || [ "$running" = no ]; then
        echo "$name: no window mapped natively under Wayland (still running: $running)" >&2
        grep -v '^\[' "$log" | head -n 20 >&2 || true
        status=1
    elif [ "$app_id" != "$id_prefix.$name" ]; then
        echo "$name: mapped under Wayland with app id \"$app_id\", not \"$id_prefix.$name\"" >&2
        status=1
    else
        echo "$name: mapped natively under Wayland within $took ms, app id $app_id; ended with SIGTERM"
    fi
done
exit $status

# shellcheck shell=bash
# Sourced by the scripts that need real X windows without a desktop: a
# private virtual X server in DISPLAY until the sourcing shell exits, with a
# runtime folder where none was set. PRIVATE_X_SCREEN: its size and depth.
# Not xvfb-run: that wraps one command, where these scripts drive the server
# between many, and it picks a display by probing, which races with other
# servers starting; -displayfd has the server take a free one itself.
# shellcheck source=tools/lib/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/project.sh"
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 "${PRIVATE_X_SCREEN:-1024x768x24}" -nolisten tcp >/dev/null 2>&1 &
private_x_server=$!
private_runtime=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    private_runtime=$(mktemp -d)
    export XDG_RUNTIME_DIR="$private_runtime"
fi
stop_private_x_server() {
    kill "$private_x_server" 2>/dev/null || true
    [ -z "$private_runtime" ] || rm -rf "$private_runtime"
}
on_exit stop_private_x_server
read -r -t 30 -u "$displayfd" display || { echo "no private X server in 30 s (is xvfb installed?)" >&2; exit 1; }
export DISPLAY=":$display"

# Sourced by the scripts that need real X windows without a desktop: starts
# a private virtual X server, points DISPLAY at it, and stops it when the
# sourcing script exits. Needs xvfb. PRIVATE_X_SCREEN sets its screen's
# size and depth (1024x768x24 unless set).
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 "${PRIVATE_X_SCREEN:-1024x768x24}" -nolisten tcp >/dev/null 2>&1 &
private_x_server=$!
trap 'kill $private_x_server 2>/dev/null || true' EXIT
read -r -u "$displayfd" display
export DISPLAY=":$display" XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

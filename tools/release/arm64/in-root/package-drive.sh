#!/usr/bin/env bash
# Run under QEMU's user emulation (emulated_step) in the root
# package-install.sh prepared, never on the machine: starts both installed
# arm64 programs on a virtual X server and drives each by accessible name
# with its example (tools/lib/examples.sh).
set -euo pipefail
cd /srv/work
file /usr/bin/peakcalc /usr/bin/dbmconv
# shellcheck source=tools/lib/project.sh
. tools/lib/project.sh
# shellcheck source=tools/lib/accessible-desktop.sh
. tools/lib/accessible-desktop.sh
for app in peakcalc dbmconv; do
    example_picture "$scratch/$app.png" "$app" -- "/usr/bin/$app"
    field="${app}_answer[0]" value="${app}_answer[1]"
    echo "$app: started from /usr/bin on a virtual X server, its example set and pressed by accessible name, ${!field} read back as ${!value}"
done

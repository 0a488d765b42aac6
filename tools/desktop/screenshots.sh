#!/usr/bin/env bash
# Shows each program its example over the accessibility bus on a private X
# server, as a screen reader would, and saves a picture of its window into
# docs/. Fails when a control is not found by its name or the answer is not
# the example's.
#   tools/desktop/screenshots.sh              the programs as run.sh builds them
#   tools/desktop/screenshots.sh build-dir    the programs of another build
set -euo pipefail
# shellcheck source=tools/lib/packages.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/packages.sh"

if [ -n "${1:-}" ]; then
    build="$1"
else
    build="$project_root/build/release"
    "$project_root/tools/setup.sh"
fi

# Tall enough for dbmconv at 200 %.
PRIVATE_X_SCREEN=1280x1200x24
# shellcheck source=tools/lib/accessible-desktop.sh
. "$project_root/tools/lib/accessible-desktop.sh"

# shoot PROGRAM PICTURE [SETTING...]: PROGRAM after its example as
# docs/PICTURE.
shoot() {
    example_picture "$scratch/$2" "$1" -- env "${@:3}" "$build/$1/$1"
    cp "$scratch/$2" "$project_root/docs/$2"
    echo "wrote docs/$2"
}

mkdir -p "$project_root/docs"
shoot peakcalc peakcalc.png
shoot dbmconv dbmconv.png
# dbmconv at 200 %, once with the toolkit told to ignore the finer pictures,
# so it enlarges the plain panel, and once drawn from the @2x panel.
shoot dbmconv dbmconv-1x.png QT_SCALE_FACTOR=2 QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING=1
shoot dbmconv dbmconv-2x.png QT_SCALE_FACTOR=2

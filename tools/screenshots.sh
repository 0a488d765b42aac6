#!/usr/bin/env bash
# Starts each program on a private virtual X server, types a typical example
# into it as a user would, and saves a picture of its window into docs/.
#   tools/screenshots.sh              the programs as run.sh builds them
#   tools/screenshots.sh build-dir    the programs of another build
# Installs xvfb, xdotool and imagemagick if they are missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/tools/packages.sh"
. "$root/tools/click_positions.sh"
. "$root/tools/window_driving.sh"

need_packages xvfb xdotool imagemagick
if [ -n "${1:-}" ]; then
    build="$1"
else
    build="$root/build/release"
    "$root/tools/setup.sh"
fi

# Tall enough for dbmconv at 200 %.
PRIVATE_X_SCREEN=1280x1200x24 . "$root/tools/private-x-server.sh"

shoot() { # program output step
    # SHOOT_ENV: settings for this one start, such as a scale factor.
    window_picture "$2" "$3" env ${SHOOT_ENV:-} "$build/$1/$1"
    echo "wrote $2"
}

peakcalc_example() { # 10 ns, 20 kHz, 5 mW average: 25 W peak
    click_type "$1" $pulse_width_at 10
    click_type "$1" $repet_freq_at 20
    click_type "$1" $avg_power_at 5
    click_type "$1" $convert_key_at
}

dbmconv_example() { # 3 dBm: 1.995 mW
    click_type "$1" $dbm_display_at 3
    click_type "$1" $dbm_to_mw_key_at
}

mkdir -p "$root/docs"
shoot peakcalc "$root/docs/peakcalc.png" peakcalc_example
shoot dbmconv "$root/docs/dbmconv.png" dbmconv_example

# dbmconv at 200 %, once with the toolkit told to ignore the finer pictures,
# so it enlarges the plain panel, and once drawn from the @2x panel.
dbmconv_example_200() {
    click_type "$1" $(at 2 "$dbm_display_at") 3
    click_type "$1" $(at 2 "$dbm_to_mw_key_at")
}
SHOOT_ENV="QT_SCALE_FACTOR=2 QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING=1" \
    shoot dbmconv "$root/docs/dbmconv-1x.png" dbmconv_example_200
SHOOT_ENV="QT_SCALE_FACTOR=2" shoot dbmconv "$root/docs/dbmconv-2x.png" dbmconv_example_200

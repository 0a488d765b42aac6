#!/usr/bin/env bash
# Renders the pictures the programs ship from the SVG sources in this folder.
# Run it after editing a source and commit the rendered files with it:
#   art/render.sh
# Needs rsvg-convert (Debian: librsvg2-bin), icotool (Debian: icoutils) and
# convert (Debian: imagemagick).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

render() { # source width height output
    rsvg-convert --format png --width "$2" --height "$3" "$1" --output "$4"
}

# The pictures the programs decode while starting are stored with light
# compression and no row filters: the same pixels, decoded in about half the
# time (icon.png: 2.9 ms down to 1.7 ms).
quick_to_decode() { # png
    convert "$1" -strip -define png:exclude-chunks=date,time \
        -define png:compression-level=1 -define png:compression-filter=0 "PNG32:$1"
}

# A vendor detail from vendor.cmake, XML-escaped for a drawing's text.
vendor() {
    sed -n "s/^set($1[[:space:]]*\"\(.*\)\")/\1/p" ../vendor.cmake \
        | sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g'
}

# peakcalc: the window icon (one 32 x 32 image, 32 bits per pixel) and the
# logo picture drawn above the power fields.
if [ -f logo.svg ]; then
    render logo.svg 32 32 "$tmp/logo-32.png"
    icotool --create --output ../peakcalc/img/logo.ico "$tmp/logo-32.png"
fi
if [ -f logo-banner.svg ]; then
    render logo-banner.svg 640 426 ../peakcalc/img/icon.png
    quick_to_decode ../peakcalc/img/icon.png
fi

# dbmconv: the window icon and the meter's front panel. The panel is PNG data
# kept under the name bakgrd.jpg; the image loader goes by the content.
if [ -f logo.svg ]; then
    render logo.svg 256 256 ../dbmconv/img/logo.png
    quick_to_decode ../dbmconv/img/logo.png
fi
if [ -f meter-panel.svg ]; then
    phone=$(vendor VENDOR_PHONE)
    web=$(vendor VENDOR_WEB)
    sed "s|@VENDOR_PHONE@|$phone|; s|@VENDOR_WEB@|$web|" meter-panel.svg >"$tmp/meter-panel.svg"
    render "$tmp/meter-panel.svg" 320 520 "$tmp/bakgrd.png"
    quick_to_decode "$tmp/bakgrd.png"
    cp "$tmp/bakgrd.png" ../dbmconv/img/bakgrd.jpg
fi

# The icon Windows builds embed in both programs, at the sizes Explorer uses.
if [ -f logo.svg ]; then
    for size in 16 32 48 256; do
        render logo.svg "$size" "$size" "$tmp/app-$size.png"
    done
    mkdir -p ../assets/windows
    icotool --create --output ../assets/windows/app.ico "$tmp"/app-{16,32,48,256}.png
fi

# Desktop icons of both programs, at the sizes desktops look for; the
# install step files them under each program's name in the hicolor theme.
if [ -f logo.svg ]; then
    mkdir -p ../assets/freedesktop/icons
    for size in 16 24 32 48 64 128 256; do
        render logo.svg "$size" "$size" "../assets/freedesktop/icons/logo-$size.png"
    done
fi
exit 0

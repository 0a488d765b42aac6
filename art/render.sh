#!/usr/bin/env bash
# Renders the pictures the programs ship from the SVG sources in this folder.
# Run it after editing a source and commit the rendered files with it:
#   art/render.sh
# Installs what it draws with if missing: rsvg-convert (librsvg2-bin),
# icotool (icoutils) and convert (imagemagick).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
# shellcheck source=tools/lib/packages.sh
. ../tools/lib/packages.sh
need_packages librsvg2-bin icoutils imagemagick
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

render() { # source width height output
    rsvg-convert --format png --width "$2" --height "$3" "$1" --output "$4"
}

# The pictures the programs decode while starting are stored with light
# compression and no row filters: the same pixels, decoded in about half the
# time (icon.png: 2.9 ms down to 1.7 ms). dbmconv's plain (1x) ones, which
# every start decodes, are not compressed inside the PNG at all (level 0):
# the resource compiler then packs them tighter than the PNG's own deflate
# did, and unpacks them faster (the panel: 2.7 ms down to 2.0 ms). peakcalc's
# banner keeps level 1: unpacked whole, its 1.1 MB would lift peakcalc's peak
# memory by 0.7 MB. The finer pictures, decoded only at those scales, keep
# level 1 and the repository small.
quick_to_decode() { # png [compression level, 1 unless given]
    convert "$1" -strip -define png:exclude-chunks=date,time \
        -define png:compression-level="${2:-1}" -define png:compression-filter=0 "PNG32:$1"
}

# The file-name mark of a picture drawn n times as fine: "" for the plain
# one, "@2x", "@3x". The toolkit picks the finest one the screen's scale
# needs (@2x from 101 % to 200 %, @3x above) by itself; at 100 % it reads
# only the plain file.
at_n() { # n
    [ "$1" -eq 1 ] || echo "@${1}x"
}

# A vendor detail from vendor.cmake, XML-escaped for a drawing's text.
vendor() {
    vendor_detail "$1" | sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g'
}

# peakcalc: the window icon (one 32 x 32 image, 32 bits per pixel; 64 x 64
# for scaled screens) and the logo picture drawn above the power fields.
if [ -f logo.svg ]; then
    render logo.svg 32 32 "$tmp/logo-32.png"
    icotool --create --output ../peakcalc/img/logo.ico "$tmp/logo-32.png"
    render logo.svg 64 64 "$tmp/logo-64.png"
    icotool --create --output ../peakcalc/img/logo@2x.ico "$tmp/logo-64.png"
fi
if [ -f logo-banner.svg ]; then
    render logo-banner.svg 640 426 ../peakcalc/img/icon.png
    quick_to_decode ../peakcalc/img/icon.png
fi

# dbmconv: the window icon and the meter's front panel, each also twice as
# fine, the panel three times too (it fills the window). The panel is PNG
# data kept under the name bakgrd.jpg; the image loader goes by the content.
# dbmconv's window icon, at the size its About box shows it (64 pixels): every
# start decodes it before the window can show, and the desktop's menus take
# their larger icons from the installed theme.
if [ -f logo.svg ]; then
    render logo.svg 64 64 ../dbmconv/img/logo.png
    quick_to_decode ../dbmconv/img/logo.png 0
    render logo.svg 128 128 ../dbmconv/img/logo@2x.png
    quick_to_decode ../dbmconv/img/logo@2x.png
fi
if [ -f meter-panel.svg ]; then
    name=$(vendor VENDOR_NAME)
    phone=$(vendor VENDOR_PHONE)
    web=$(vendor VENDOR_WEB)
    sed "s|@VENDOR_NAME@|$name|; s|@VENDOR_PHONE@|$phone|; s|@VENDOR_WEB@|$web|" \
        meter-panel.svg >"$tmp/meter-panel.svg"
    for n in 1 2 3; do
        render "$tmp/meter-panel.svg" $((320 * n)) $((520 * n)) "$tmp/bakgrd.png"
        quick_to_decode "$tmp/bakgrd.png" $((n == 1 ? 0 : 1))
        cp "$tmp/bakgrd.png" "../dbmconv/img/bakgrd$(at_n "$n").jpg"
    done
fi

# The icon Windows builds embed in both programs, at the sizes Explorer uses.
if [ -f logo.svg ]; then
    for size in 16 32 48 256; do
        render logo.svg "$size" "$size" "$tmp/app-$size.png"
    done
    mkdir -p ../assets/windows
    icotool --create --output ../assets/windows/app.ico "$tmp"/app-{16,32,48,256}.png
fi

# The installer's pictures, at NSIS's sizes, as the uncompressed 24-bit BMPs
# its pages take, with no time or colour-space chunks, so each render is the
# same bytes.
for picture in installer-side:164:314 installer-header:150:57; do
    IFS=: read -r name width height <<<"$picture"
    if [ -f "$name.svg" ]; then
        render "$name.svg" "$width" "$height" "$tmp/$name.png"
        convert "$tmp/$name.png" -background white -flatten -strip -type TrueColor "BMP3:../assets/windows/$name.bmp"
    fi
done

# Each program's desktop icon, at the sizes desktops look for; the install
# step files them under the program's name in the hicolor theme, beside the
# SVG source as the scalable one.
for app in peakcalc dbmconv; do
    if [ -f "$app-icon.svg" ]; then
        mkdir -p ../assets/freedesktop/icons
        for size in 16 24 32 48 64 128 256; do
            render "$app-icon.svg" "$size" "$size" "../assets/freedesktop/icons/$app-$size.png"
        done
    fi
done
exit 0

# shellcheck shell=bash
# Sourced by the scripts that read a window's text off its screenshot: ink is
# what stands well off the colour around it. The functions that measure take
# SHOT X Y W H, a rectangle of the screenshot.

InkFuzz=35%

# The colour near the rectangle's right edge, where no digit reaches.
ground() {
    convert "$1" -format "%[pixel:p{$(($2 + $4 - 8)),$(($3 + $5 / 2))}]" info:
}

# mask_off SHOT GROUND X Y W H [CONVERT...]: the rectangle's pixels well off
# GROUND opaque, the rest transparent.
mask_off() {
    convert "$1" -crop "$5x$6+$3+$4" +repage -alpha set -fuzz "$InkFuzz" \
        -transparent "$2" -alpha extract "${@:7}"
}

ink_mask() {
    mask_off "$1" "$(ground "$@")" "${@:2:4}" "${@:6}"
}

ink() {
    ink_mask "$@" -format '%[fx:round(mean*w*h)]' info:
}

# ink_on SHOT GROUND X Y W H: ink on GROUND, for a text whose lines leave no
# edge of the rectangle free.
ink_on() {
    mask_off "$@" -format '%[fx:round(mean*w*h)]' info:
}

# A box's own background, in the margin around all it shows.
corner() {
    convert "$1" -format '%[pixel:p{2,2}]' info:
}

# 0 for black, 255 for white.
mean_grey() {
    convert "$1" -colorspace Gray -format '%[fx:round(255*mean)]' info:
}

# ink_rows: the ink's top row and height, "0 0" when there is none.
ink_rows() {
    local height top mean
    read -r height top mean < <(ink_mask "$@" -trim -format '%h %Y %[fx:mean]\n' info: 2>/dev/null)
    if [ "${mean:-0}" = 0 ]; then echo "0 0"; else echo "${top#+} $height"; fi
}

# same_look LIGHT_INK DARK_INK LIGHT_GROUND DARK_GROUND: at least three
# quarters of the light mode's ink, on the same ground.
same_look() {
    [ $((4 * $2)) -ge $((3 * $1)) ] \
        && [ "$(compare -metric AE -fuzz "$InkFuzz" xc:"$3" xc:"$4" null: 2>&1)" = 0 ]
}

# Sourced by the scripts that drive the real windows with xdotool
# (tools/screenshots.sh, tools/dark-desktop-check.sh, tools/windows/check.sh):
# the middle of each field and key they use, as "x y" in the window at 100 %,
# from the forms' geometry (peakcalc/peak_form.ui.in, dbmconv/form_new.ui).

# peakcalc
pulse_width_at="205 70"
repet_freq_at="205 140"
avg_power_at="205 290"
convert_key_at="205 375"
peak_power_at="205 460"

# dbmconv
dbm_display_at="144 155"
mw_display_at="144 195"
dbm_to_mw_key_at="100 310"
logo_key_at="95 100"
# Inside the logo key, clear of its edges: where the panel's logo shows through.
logo_inside="23x13+84+94"

# at SCALE "x y": the same place on a window drawn SCALE times as large.
at() {
    local x y
    read -r x y <<<"$2"
    echo "$((x * $1)) $((y * $1))"
}

# shellcheck shell=bash
# Sourced by the scripts that drive or measure a program's real window: where
# the form file puts each widget, in the window's coordinates at 100 %.

# form_widgets FORM: "NAME CLASS X Y W H" a widget, in the form's order.
form_widgets() {
    python3 - "$1" <<'PY'
import sys
import xml.etree.ElementTree as ET

def walk(widget, x, y, top):
    rect = widget.find("./property[@name='geometry']/rect")
    if rect is not None and not top:
        x += int(rect.findtext("x"))
        y += int(rect.findtext("y"))
        print(widget.get("name"), widget.get("class"), x, y,
              rect.findtext("width"), rect.findtext("height"))
    for child in widget.findall("widget"):
        walk(child, x, y, False)

walk(ET.parse(sys.argv[1]).getroot().find("widget"), 0, 0, True)
PY
}

# form_rect FORM NAME [INSET]: "X Y W H", INSET pixels in from each edge.
form_rect() {
    form_widgets "$1" | awk -v name="$2" -v inset="${3:-0}" '
        $1 == name { print $3 + inset, $4 + inset, $5 - 2 * inset, $6 - 2 * inset; found = 1 }
        END { exit !found }'
}

# form_fields FORM: the text fields' names.
form_fields() {
    form_widgets "$1" | awk '$2 == "QLineEdit" { print $1 }'
}

# form_tabs FORM FROM TO: the presses of Tab from FROM to TO. With no tab
# order in the form, the focus follows the form's order through its fields
# and push buttons (the window suites prove the chain).
form_tabs() {
    ! grep -q '<tabstops>' "$1" || return 1
    form_widgets "$1" | awk -v from="$2" -v to="$3" '
        $2 == "QLineEdit" || $2 == "QPushButton" { stop[$1] = n++ }
        END { if (!(from in stop) || !(to in stop)) exit 1; print stop[to] - stop[from] }'
}

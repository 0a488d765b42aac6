#!/usr/bin/env bash
# After the install: the licences folder beside bin/ in the zip and in the
# installed folder (its notices, each licence text they name, the Start-menu
# entry that opens them), and the zip's and the installer's bills of
# materials (tools/release/bill-of-materials.py), made from what each holds
# and checked against it, into the release's windows folder (the release's
# step "bills of materials" validates them).
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"
bill="$project_root/tools/release/bill-of-materials.py"
part="$(release_part windows)"
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$project_root" log -1 --format=%ct)}"

unzipped="$(dirname "$(find "$run/zip" -path '*/bin/peakcalc.exe' -print -quit)")"
unzipped="${unzipped%/bin}"
[ -d "$unzipped/bin" ] || fail "no unpacked zip in $run/zip (signatures.sh unpacks it)"
echo "The zip (unzip -l):"
unzip -l "$zip" | sed 's/^/  /'

# licensed FOLDER WHERE: the licences folder beside bin/ in FOLDER.
licensed() {
    local notices="$1/licences/NOTICES.txt"
    if [ -s "$notices" ] && [ -s "$1/licences/components.json" ] && head -n1 "$notices" | grep -q '许可与版权声明'; then
        pass "$2: licences/ beside bin/, with NOTICES.txt and $(($(find "$1/licences" -name '*.txt' | wc -l) - 1)) licence texts"
    else
        fail_check "$2: no licences/NOTICES.txt beside bin/"
    fi
}
licensed "$unzipped" "the zip"
licensed "$progdir" "installed"
if [ -f "$menu/第三方许可声明.lnk" ]; then
    pass "Start menu: 第三方许可声明 beside the programs"
else
    fail_check "no Start-menu entry 第三方许可声明 in $menu: $(find "$menu" -mindepth 1 -printf '%f ' 2>&1)"
fi
echo "The installed folder under Wine:"
(cd "$progdir" && find . -mindepth 1 -printf '  %P\n' | LC_ALL=C sort)
echo "The notices' first screen:"
head -n 24 "$progdir/licences/NOTICES.txt" | sed 's/^/  | /'

# made ARTEFACT FOLDER WHAT: ARTEFACT's bill, checked against FOLDER.
made() {
    local out="$part/${1##*/}.cdx.json" log="$logs/bill-${1##*/}.log"
    if ! python3 "$bill" windows "$1" "$2" "$out" >"$log" 2>&1; then
        fail_check "no bill of materials for $3: $(tail -n1 "$log")"
    elif python3 "$bill" check-windows "$out" "$2" >>"$log" 2>&1; then
        pass "$3's bill of materials: $(tail -n1 "$log")"
    else
        fail_check "$3's bill of materials does not hold: $(grep -m3 '^FAIL' "$log" | tr '\n' ' ')"
    fi
}
made "$zip" "$unzipped" "the zip"
made "$installer" "$progdir" "the installer"
step_end

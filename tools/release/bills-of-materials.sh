#!/usr/bin/env bash
# The release's bills of materials: a CycloneDX bill beside each Debian
# binary package of the release folder (bill-of-materials.py: the package
# and those it was built and tested against, by its .buildinfo); then every
# bill in the folder, the Windows part's too, validated against CycloneDX's
# schema by Debian 13's python3-cyclonedx-lib in a clean Debian 13 root
# (in-root/validate-bills.sh). Its log: validation.log (step_logs).
#   tools/release/bills-of-materials.sh
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/debian-roots.sh"
# shellcheck source=tools/lib/packages.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/packages.sh"
[ -d "$release_folder" ] || fail "no release folder $release_folder"
# The Debian 13 root, made here when only the Windows part is made.
need_packages mmdebstrap uidmap
need_subordinate_ids
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$project_root" log -1 --format=%ct)}"
shopt -s nullglob
for debian in "${debian_releases[@]}"; do
    for deb in "$(release_part "debian-$debian")"/*.deb; do
        architecture="$(dpkg-deb -f "$deb" Architecture)"
        buildinfo=("$(release_part "debian-$debian")"/*_"$architecture".buildinfo)
        ((${#buildinfo[@]} == 1)) || fail "no one .buildinfo for $architecture beside $deb"
        python3 "$project_root/tools/release/bill-of-materials.py" debian "$deb" "${buildinfo[0]}" "$debian" "$deb.cdx.json"
    done
done
bills=("$release_folder"/*/*.cdx.json)
((${#bills[@]})) || fail "no bill of materials in $release_folder"

log="$(step_logs bills-of-materials)/validation.log"
work=$(mktemp -d)
on_exit rm -rf "$work"
mkdir -p "$work/bills" "$work/tools/release/in-root"
# Named by their part too: each Debian release's packages have the same names.
for bill in "${bills[@]}"; do
    name="${bill#"$release_folder"/}"
    cp "$bill" "$work/bills/${name//\//_}"
done
cp "$project_root/tools/release/in-root/validate-bills.sh" "$work/tools/release/in-root/"
if ! in_debian_root "$(debian_root 13 minbase)" "$work" tools/release/in-root/validate-bills.sh >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    fail "the bills of materials did not validate (the whole log: $log)"
fi
cat "$work/out/verdicts"
echo "${#bills[@]} bills of materials, each valid CycloneDX $(sed -n 's/.*"specVersion": "\([^"]*\)".*/\1/p' "${bills[0]}")"

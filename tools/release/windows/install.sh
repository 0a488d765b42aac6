#!/usr/bin/env bash
# The release installed silently under Wine: its programs in Program Files,
# its Start-menu shortcuts, its uninstaller in Apps & Features with the
# uninstall values' documented types, no uninstaller's shortcut; every
# installed program and library, and the uninstaller, verifying against the
# chain it was signed under and taken by WinVerifyTrust as the signer's; a
# tampered and an unsigned copy of peakcalc.exe rejected by both. Notes the
# fresh install's shortcuts and files for installers.sh.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"

install_silently "$installer" "$logs/install.log"
if [ -f "$progdir/bin/peakcalc.exe" ] && [ -f "$progdir/bin/dbmconv.exe" ]; then
    pass "silent install into Program Files"
else
    fail_check "silent install: no programs in $progdir/bin (see $logs/install.log)"
fi
if [ -f "$menu/峰值功率计算.lnk" ] && [ -f "$menu/光功率转换器.lnk" ]; then
    pass "Start-menu shortcuts 峰值功率计算 and 光功率转换器"
else
    fail_check "Start-menu shortcuts missing: $(find "$menu" -mindepth 1 -printf '%f ' 2>&1)"
fi
if { wine reg query "$uninstall_key" /v UninstallString 2>/dev/null || true; } | grep -qi 'Uninstall.exe'; then
    pass "uninstaller registered in Apps & Features"
else
    fail_check "no uninstaller registered under $uninstall_key"
fi
# The values Windows and deployment tools read, with their documented types.
entry="$(registry | registry_part "$uninstall_entry")"
echo "$entry"
wanted=("\"NoModify\"=dword:00000001" "\"NoRepair\"=dword:00000001"
        "\"InstallLocation\"=\"C:\\\\Program Files\\\\$package_name\""
        "\"QuietUninstallString\"=\"\\\"C:\\\\Program Files\\\\$package_name\\\\Uninstall.exe\\\" /S\"")
missing=""
for value in "${wanted[@]}"; do grep -qxF "$value" <<<"$entry" || missing+=" $value"; done
size="$(sed -n 's/^"EstimatedSize"=dword:\([0-9a-f]*\)$/\1/p' <<<"$entry")"
if [ -z "$missing" ] && [ -n "$size" ] && [ $((16#$size)) -gt 0 ]; then
    pass "uninstall values: NoModify and NoRepair DWORD 1, EstimatedSize DWORD $((16#$size)) KB, InstallLocation and QuietUninstallString strings"
else
    fail_check "uninstall values: lacking${missing:- nothing}, EstimatedSize ${size:-none}"
fi
lnk="$(shortcuts | tr '\n' ' ')"
if [ "$(shortcuts | wc -l)" -eq "${#menu_entries[@]}" ] && ! grep -qi 'Uninstall' <<<"$lnk"; then
    pass "the Start menu holds the programs' and the notices' shortcuts alone, no English Uninstall.lnk: $lnk"
else
    fail_check "the Start menu holds: $lnk"
fi
shortcuts >"$run/fresh-shortcuts"
installed_files >"$run/fresh-files"

# --- The installed files' signatures ------------------------------------------
mapfile -t installed < <(pe_files "$progdir")
unverified="$(all_verify "${installed[@]}")"
if [ -f "$progdir/Uninstall.exe" ] && [ -z "$unverified" ]; then
    pass "osslsigncode: each installed program and library, and Uninstall.exe, verifies against $chain_name"
else
    fail_check "osslsigncode: installed, ${unverified:-no Uninstall.exe} does not verify"
fi
answers="$(trust "${installed[@]}")"
unverified="$(untrusted <<<"$answers")"
if [ "$(grep -c . <<<"$answers")" -eq "${#installed[@]}" ] && [ -z "$unverified" ]; then
    pass "WinVerifyTrust under Wine: each installed program and library, and Uninstall.exe, signed, by $signer_name"
else
    fail_check "WinVerifyTrust under Wine, installed: ${unverified:-no answer for some files}"
fi

copies="$run/copies"
mkdir -p "$copies"
cp "$progdir/bin/peakcalc.exe" "$copies/tampered.exe"
offset=$(($(stat -c %s "$copies/tampered.exe") / 3))
byte=$(od -An -tu1 -j "$offset" -N1 "$copies/tampered.exe")
# shellcheck disable=SC2059 # the format is the changed byte's octal escape
printf "\\$(printf %03o $((byte ^ 1)))" | dd of="$copies/tampered.exe" bs=1 seek="$offset" conv=notrunc 2>/dev/null
osslsigncode remove-signature -in "$progdir/bin/peakcalc.exe" -out "$copies/unsigned.exe" >/dev/null 2>&1
answers="$(trust "$copies/tampered.exe" "$copies/unsigned.exe")"
declare -A copy_name=([tampered]="a tampered copy" [unsigned]="an unsigned copy")
declare -A copy_said=([tampered]="MISMATCH" [unsigned]="No signature found")
declare -A copy_answer=([tampered]="0x80096010 TRUST_E_BAD_DIGEST" [unsigned]="0x800B0100 TRUST_E_NOSIGNATURE")
for copy in tampered unsigned; do
    answer="$(awk -F '\t' -v file="$copy.exe" '$3 ~ file "$" { print $1 }' <<<"$answers")"
    if ! verifies "$copies/$copy.exe" && grep -qF "${copy_said[$copy]}" "$run/verify.log" \
        && [ "$answer" = "${copy_answer[$copy]%% *}" ]; then
        pass "${copy_name[$copy]} of peakcalc.exe rejected: osslsigncode \"${copy_said[$copy]}\", WinVerifyTrust ${copy_answer[$copy]#* }"
    else
        fail_check "${copy_name[$copy]} of peakcalc.exe: osslsigncode $(grep -m1 -E 'MISMATCH|No signature|Succeeded|Failed' "$run/verify.log"), WinVerifyTrust ${answer:-no answer}"
    fi
done
step_end

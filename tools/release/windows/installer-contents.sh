#!/usr/bin/env bash
# What Windows and an IT reviewer read from the installer. Every file inside
# it (the programs and libraries, the uninstaller, NSIS's plugins it unpacks
# and loads) and each plugin inside the uninstaller verifies against the
# chain it was signed under; the installer and the uninstaller carry a
# version resource with the product, the vendor and the version, in Chinese
# and English; the installer's manifest asks for highestAvailable, so a user
# without an administrator can install for themselves.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"

inside="$run/inside-installer"
rm -rf "$inside"
7z x -y -o"$inside" "$installer" >"$logs/installer-contents-7z.log" 2>&1 \
    || fail_check "7z could not unpack the installer (see $logs/installer-contents-7z.log)"
# The uninstaller unpacks plugins of its own.
7z x -y -o"$inside/uninstaller" "$inside/Uninstall.exe" >>"$logs/installer-contents-7z.log" 2>&1 \
    || fail_check "7z could not unpack the uninstaller (see $logs/installer-contents-7z.log)"
mapfile -t packed < <(pe_files "$inside")
plugins="$(find "$inside" -path '*PLUGINSDIR/*.dll' -printf '%P ')"
unverified="$(all_verify "${packed[@]}")"
if [ -f "$inside/Uninstall.exe" ] && [ -n "$plugins" ] && [ -z "$unverified" ]; then
    pass "osslsigncode: each of the ${#packed[@]} programs and libraries inside the installer and its uninstaller verifies against $chain_name, the uninstaller and NSIS's plugins among them"
    echo "  NSIS's plugins: $plugins"
else
    fail_check "osslsigncode, inside the installer: ${unverified:-no uninstaller or no plugins} does not verify"
fi
for file in "${packed[@]}"; do
    osslsigncode verify -CAfile "$chain" -in "$file" 2>&1 | grep -E '^(Signature verification|Number of verified)' \
        | sed "s|^|  ${file#"$inside"/}: |"
done

# version_resource FILE: the strings of FILE's version resources, one
# "NAME=VALUE" a line, each language's block after its "block=" line.
version_resource() {
    wrestool -x --raw --type=16 "$1" 2>/dev/null | python3 -c '
import re, sys
data = sys.stdin.buffer.read().decode("utf-16-le", "replace")
for block in re.findall(r"StringFileInfo\x00.*?([0-9a-fA-F]{8})\x00(.*?)VarFileInfo", data, re.S):
    print("block=" + block[0])
    for name, value in re.findall(r"([A-Za-z]+)\x00+([^\x00]+)", block[1]):
        print(name + "=" + value)'
}
for file in "$installer" "$inside/Uninstall.exe"; do
    strings="$(version_resource "$file")"
    want=("block=080403a8" "block=040904e4" "ProductName=激光计算器" "CompanyName=$vendor"
          "ProductVersion=$version" "FileVersion=$version")
    missing=""
    for line in "${want[@]}"; do grep -qxF "$line" <<<"$strings" || missing+=" $line"; done
    if [ -z "$missing" ]; then
        pass "${file##*/}: a version resource in Chinese and English: $(grep -E '^(ProductName|CompanyName|ProductVersion|FileDescription)=' <<<"$strings" | sort -u | tr '\n' ' ')"
    else
        fail_check "${file##*/}: its version resource lacks$missing"
    fi
done

level="$(wrestool -x --raw --type=24 "$installer" | grep -o 'level="[A-Za-z]*"' || true)"
if [ "$level" = 'level="highestAvailable"' ]; then
    pass "the installer's manifest asks for $level (1.1.0's asked for requireAdministrator)"
else
    fail_check "the installer's manifest asks for ${level:-no execution level}"
fi
step_end

#!/usr/bin/env bash
# The release's signatures before it is installed: every program and library
# in the zip, and the installer with the product's name as its description,
# verify against the chain the release was signed under; WinVerifyTrust
# under Wine (trust_probe) takes the installer as the signer's. Then notes
# Wine's registry before the install, for the uninstalls to leave it so.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"
[ -n "$probe" ] || fail "trust_probe.exe was not built (see build-and-copy's logs)"

unzipped="$run/zip"
rm -rf "$unzipped"
mkdir "$unzipped"
cmake -E chdir "$unzipped" cmake -E tar xf "$zip"
mapfile -t zipped < <(pe_files "$unzipped")
refused="$(all_verify "${zipped[@]}")"
if ((${#zipped[@]})) && [ -z "$refused" ]; then
    pass "osslsigncode: each program and library in the zip verifies against $chain_name (${#zipped[@]} files)"
else
    fail_check "osslsigncode: in the zip, ${refused:-no program or library} does not verify"
fi
if verifies "$installer" && grep -qF "Text description: 激光计算器" "$run/verify.log" \
    && grep -qF "Subject: $signer_subject" "$run/verify.log"; then
    pass "osslsigncode: the installer verifies, signed by $signer_name for 激光计算器, SHA-256"
else
    fail_check "osslsigncode: the installer does not verify as signed by $signer_name: $(grep -m1 -E 'MISMATCH|No signature|Failed|error' "$run/verify.log")"
fi
cp "$run/verify.log" "$logs/installer-verify.log"

if [ -s "$run/keys/timestamp-url" ]; then
    untimed=""
    for file in "${zipped[@]}" "$installer"; do
        osslsigncode verify -CAfile "$chain" -TSA-CAfile "$run/keys/timestamp-chain.pem" -in "$file" >"$run/timestamp.log" 2>&1 \
            && grep -qx 'Timestamp Server Signature verification: ok' "$run/timestamp.log" || untimed+="${file##*/} "
    done
    cp "$run/timestamp.log" "$logs/installer-timestamp.log"
    if [ -z "$untimed" ]; then
        pass "every signature timestamped by $(cat "$run/keys/timestamp-url") (RFC 3161), each timestamp verifying: the installer's $(sed -n 's/^[[:space:]]*Timestamp time: //p' "$run/timestamp.log" | head -n1)"
    else
        fail_check "no timestamp that verifies on ${untimed}"
    fi
fi

# Asked before the registry is noted: Wine's cryptography makes its
# certificate stores' keys the first time it is asked, which Windows has
# from the start.
answers="$(trust "$installer")"
if [ -n "$answers" ] && [ -z "$(untrusted <<<"$answers")" ]; then
    pass "WinVerifyTrust under Wine: the installer signed, by $signer_name"
else
    fail_check "WinVerifyTrust under Wine, the installer: ${answers:-no answer}"
fi
registry_keys >"$run/registry-before"
[ -s "$run/registry-before" ] || fail "Wine's regedit exported no registry"
step_end

#!/usr/bin/env bash
# The winget manifest a vendor submits for this release (written by the
# build from cmake/windows/winget/), with the signed installer's SHA-256 put
# in, into the release's windows/winget/, checked by winget-check.py against
# winget's rules and the installer beside it.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"

sha256="$(sha256sum "$installer" | cut -d' ' -f1)"
rm -rf "$manifests"
mkdir -p "$manifests"
for file in "$build"/winget/*.yaml; do
    sed "s/@INSTALLER_SHA256@/${sha256^^}/g" "$file" >"$manifests/${file##*/}"
done
if said="$("$here/winget-check.py" "$manifests" "$installer")"; then
    pass "winget manifest in ${manifests#"$project_root"/}: $(find "$manifests" -name '*.yaml' -printf '%f ' | sort), by winget's rules, InstallerSha256 ${sha256^^}, the installer's"
else
    fail_check "winget manifest: $(tr '\n' ';' <<<"$said")"
fi
for file in "$manifests"/*.yaml; do echo "--- ${file##*/}"; cat "$file"; done
step_end

#!/usr/bin/env bash
# The release's end of support, checked before anything is built: SECURITY.md's
# table (the one place it is written) gives the release a date still to come,
# the AppStream metainfo the build writes carries it as date_eol, and
# SECURITY.md names vendor.cmake's address for reports.
#   tools/release/support-period.sh
set -euo pipefail
# shellcheck source=tools/lib/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/project.sh"
security="$project_root/SECURITY.md"
[ -f "$security" ] || fail "no SECURITY.md: it states how long each release is supported"

ends="$(sed -n "s/^| ${release_version//./\\.} | \\([0-9-]*\\) |\$/\\1/p" "$security")"
[ -n "$ends" ] || fail "SECURITY.md states no end of support for $release_version (a row '| $release_version | YYYY-MM-DD |')"
[ "$(date -u -d "$ends" +%F 2>/dev/null)" = "$ends" ] \
    || fail "SECURITY.md's end of support for $release_version, '$ends', is not a date (YYYY-MM-DD)"
today="$(date -u +%F)"
[[ "$ends" > "$today" ]] || fail "$release_version's support ended on $ends (SECURITY.md): a release must be supported after today, $today"

# The date as the build writes it into AppStream's <release>.
release_line="$(cmake -P "$project_root/tools/release/versions.cmake" 2>&1 | grep -F "version=\"$release_version\"" || true)"
[[ "$release_line" == *"date_eol=\"$ends\""* ]] \
    || fail "AppStream's <release> for $release_version would not carry date_eol=\"$ends\": ${release_line:-no such release}"

address="$(vendor_detail VENDOR_EMAIL_2)"
grep -qF "$address" "$security" || fail "SECURITY.md does not name the vendor's address for reports, $address (VENDOR_EMAIL_2 in vendor.cmake)"
echo "release $release_version: supported until $ends ($((($(date -u -d "$ends" +%s) - $(date -u -d "$today" +%s)) / 86400)) days from today), reports to $address"

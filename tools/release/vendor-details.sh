#!/usr/bin/env bash
# The vendor's details as the release carries them, checked before anything
# is replaced, each fault named by file and line: debian/control's
# Maintainer and Homepage, debian/copyright's contact and holders and the
# newest debian/changelog entry's signature say what vendor.cmake says; with
# the vendor's keys (APT_SIGNING_KEY or WINDOWS_SIGN_PKCS12), no placeholder
# (example.com, example.org, com.example, a telephone number of zeros) is
# left in what the release is made from. Throwaway keys only count them.
#   tools/release/vendor-details.sh
set -euo pipefail
# shellcheck source=tools/lib/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/project.sh"
cd "$project_root"
name=$(vendor_detail VENDOR_NAME)
contact="$name <$(vendor_detail VENDOR_EMAIL_2)>"
homepage="https://$(vendor_detail VENDOR_WEB)"
wrong=()

# field FILE NAME WANTED: FILE's first field NAME holds WANTED.
field() {
    local found
    found=$(grep -n -m 1 "^$2:" "$1") || { wrong+=("$1: no $2 field"); return; }
    [ "${found#*:"$2": }" = "$3" ] || wrong+=("$1:${found%%:*}: $2 is \"${found#*:"$2": }\"; vendor.cmake makes it \"$3\"")
}
field debian/control Maintainer "$contact"
field debian/control Homepage "$homepage"
field debian/copyright Upstream-Contact "$contact"
while IFS=: read -r line text; do
    [[ "$text" == *" $name" ]] || wrong+=("debian/copyright:$line: ${text}; vendor.cmake's holder is $name")
done < <(grep -n '^Copyright:' debian/copyright)
grep -qF "ask $contact." debian/copyright \
    || wrong+=("debian/copyright: the licence does not send users to $contact")
signed=$(grep -n -m 1 '^ -- ' debian/changelog)
signer=${signed#*: -- }
signer=${signer%%  *}
[ "$signer" = "$contact" ] \
    || wrong+=("debian/changelog:${signed%%:*}: the newest entry is signed by $signer; vendor.cmake makes it $contact")
if ((${#wrong[@]})); then
    printf '%s\n' "${wrong[@]}" >&2
    fail "debian/ does not say what vendor.cmake says (above)"
fi

# What the programs, the packages and their texts are made from, and what
# users read and run: the security contact, the repository's lines.
placeholders=$(git grep -n -I -E 'example\.(com|org)|com\.example|0{3}-0{4}' -- \
    vendor.cmake debian assets art cmake common peakcalc dbmconv docs/man SECURITY.md docs/packaging.md || true)
count=$(grep -c . <<<"$placeholders" || true)
if [ -n "${APT_SIGNING_KEY:-}${WINDOWS_SIGN_PKCS12:-}" ] && ((count)); then
    echo "$placeholders" >&2
    fail "the vendor's keys are set, but $count lines above still hold a placeholder (vendor.cmake and debian/ are the vendor's to fill in; docs/releasing.md)"
fi
echo "the vendor's details: debian/ agrees with vendor.cmake ($contact, $homepage)$( ((count == 0)) || echo "; $count lines hold a placeholder, which only throwaway keys sign")"

#!/usr/bin/env bash
# Fails unless the Debian package is the same bytes however it is built:
# builds it with the README's packaging commands in two fresh clones of the
# last commit, the second in a folder whose path differs in length from the
# first's, as another user with another umask and time zone, and compares
# the two; diffoscope shows where they differ. Both are built side by side in
# one temporary folder: CPack counts the folders' sizes into the package's
# Installed-Size as the filesystem reports them, so a package built on
# another kind of filesystem (the checkout's disk against a tmpfs /tmp)
# differs in that field alone. Prints the checksum both share.
#   tools/reproducible-check.sh
set -euo pipefail
# shellcheck source=tools/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/project.sh"
started=$(date +%s)

work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

# Builds the package in the clone in folder $1; prints its path.
build_in() {
    (cd "$1" && cmake --preset release >/dev/null && cmake --build --preset package >/dev/null \
        && cd build/release && cpack -G DEB >/dev/null) || fail "the package did not build in $1"
    ls "$1"/build/release/*.deb
}

# Both clones first, so a commit made meanwhile changes neither.
second="$work/another-folder-with-a-longer-name/laser-calculators"
(umask 077 && clone_head "$second")
git clone --quiet --no-hardlinks "$second" "$work/a"
first=$(build_in "$work/a")
# Another user, where this runs as root: nobody.
other=()
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
    chown -R nobody "$work/another-folder-with-a-longer-name"
    other=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$second")
fi
second=$(umask 077 && TZ=Asia/Shanghai "${other[@]}" \
    bash -c "$(declare -f build_in fail); build_in '$second'")

sums=$(sha256sum "$first" "$second")
if ! cmp -s "$first" "$second"; then
    echo "$sums" >&2
    diffoscope --text - "$first" "$second" | head -n 200 >&2 || true
    fail "the package differs when built in another folder, at another time, by another user"
fi
echo "reproducible: $(basename "$first") built twice in $(($(date +%s) - started)) s, both sha256 ${sums%% *}"

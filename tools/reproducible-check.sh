#!/usr/bin/env bash
# Fails unless the Debian package is the same bytes however it is built:
# builds it with the README's packaging commands in a fresh clone of the last
# commit, in a folder whose path differs in length from the checkout's, as
# another user with another umask and time zone, and compares it with the
# package named on the command line (test.sh passes the one
# tools/package-check.sh just built here). With no package named, one from
# another commit, or uncommitted changes in the checkout, a second clone is
# built to compare with instead. Prints the checksum both share.
#   tools/reproducible-check.sh [package.deb]
set -euo pipefail
# shellcheck source=tools/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/project.sh"
root="$project_root"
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
commit_time=$(git -C "$second" log -1 --format=%ct)
first="${1:-}"
# The package named must come from the same commit: its files carry that
# commit's time.
if [ -n "$first" ]; then
    first_time=$(dpkg-deb --fsys-tarfile "$first" | TZ=UTC tar -tv --full-time | awk 'NR == 1 { print $4 " " $5 }')
    [ "$(date -u -d "$first_time" +%s)" = "$commit_time" ] || first=""
fi
if [ -z "$first" ] || [ -n "$(git -C "$root" status --porcelain)" ]; then
    git clone --quiet --no-hardlinks "$root" "$work/a"
    git -C "$work/a" checkout --quiet "$(git -C "$second" rev-parse HEAD)"
    first=$(build_in "$work/a")
fi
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

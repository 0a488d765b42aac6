#!/usr/bin/env bash
# Prints the path of the previous release's package for a Debian release,
# which the upgrade proof upgrades from: built as that release was made,
# with CPack, from the commit tools/lib/project.sh names, in a fresh copy of
# the release's clean build root (in-root/previous-packages-build.sh), and
# cached by the commit and the root. Its log is in step_logs.
#   tools/release/debian/previous-packages.sh 12|13
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
started=$SECONDS
[ $# -eq 1 ] || fail "usage: tools/release/debian/previous-packages.sh $(IFS='|' && echo "${debian_releases[*]}")"
debian=$1
buildd=$(debian_root "$debian" buildd)
log="$(step_logs previous-release)/debian-$debian.log"
work=$(mktemp -d)
on_exit rm -rf "$work"

git -C "$project_root" cat-file -e "$previous_commit^{commit}" 2>/dev/null \
    || fail "the previous release's commit $previous_commit is not in this clone's history (a shallow clone: git fetch --unshallow)"

# build_previous PARTIAL: the packages, built in a fresh copy of the root.
build_previous() {
    echo "Building the previous release ($previous_commit) for Debian $debian with CPack"
    mkdir "$work/source" && git -C "$project_root" archive "$previous_commit" | tar -x -C "$work/source" \
        && cp "$project_root/tools/release/debian/in-root/previous-packages-build.sh" "$work/" || return
    in_debian_root "$buildd" "$work" previous-packages-build.sh >"$log" 2>&1 \
        || { tail -n 30 "$log" >&2; fail "building the previous release failed in a Debian $debian root (the whole log: $log)"; }
    mkdir "$1" && cp "$work"/out/*.deb "$1/"
}
root=$(basename "$buildd" .tar.gz)
cached=$(cache_entry "previous-release/*-${root%-*}-*" "previous-release/$previous_commit-$root" build_previous)
echo "the previous release's package for Debian $debian there in $((SECONDS - started)) s" >&2
echo "$cached"/*.deb

#!/usr/bin/env bash
# What a release must have, checked before anything is built; stops at the
# first thing wrong, naming it: a clean tree; debian/changelog's newest
# entry released, at a version the build reads (else the programs, AppStream
# and the installer would carry the entry below); the previous release's
# commit in this clone, at the version below the newest; the release folder
# not holding what this run's parts make, unless --replace (then it goes) or
# the run resumes one with the same inputs (STEPS_KEPT, tools/lib/steps.sh).
#   tools/release/preflight.sh [--replace] PART...   (debian, arm64, windows)
set -euo pipefail
# shellcheck source=tools/lib/packages.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/packages.sh"
replace=false
[ "${1:-}" != --replace ] || { replace=true; shift; }
cd "$project_root"

dirty=$(git status --porcelain --untracked-files=normal)
[ -z "$dirty" ] || fail "the tree is not clean (commit or remove what git status lists):"$'\n'"$dirty"

need_packages cmake dpkg-dev
changelog_version=$(dpkg-parsechangelog -SVersion)
distribution=$(dpkg-parsechangelog -SDistribution)
[ "$distribution" != UNRELEASED ] || fail "debian/changelog's $changelog_version is UNRELEASED: name its distribution (stable) to release it"
read -r built_version appstream_version < <(cmake -P tools/release/versions.cmake 2>&1) \
    || fail "the build cannot read debian/changelog's versions"
[ "$built_version" = "$changelog_version" ] \
    || fail "debian/changelog's newest version is $changelog_version, but the programs and the Windows installer would carry ${built_version:-none} (the build reads only x.y.z)"
[ "$appstream_version" = "$changelog_version" ] \
    || fail "debian/changelog's newest version is $changelog_version, but AppStream's newest release would be ${appstream_version:-none}"

git cat-file -e "$previous_commit^{commit}" 2>/dev/null \
    || fail "the previous release's commit $previous_commit is not in this clone's history$([ "$(git rev-parse --is-shallow-repository)" = true ] && echo " (a shallow clone: git fetch --unshallow)")"
below=$(without_top_entry <debian/changelog | dpkg-parsechangelog -l- -SVersion)
[ "$below" = "$previous_version" ] \
    || fail "the previous release is $previous_version, but debian/changelog names $below below the newest"
git show "$previous_commit:CMakeLists.txt" | grep -q "VERSION $previous_version " \
    || fail "commit $previous_commit is not the $previous_version release"

# The Debian parts share the source package and a folder a release.
shopt -s nullglob
made=()
for part in "$@"; do
    case "$part" in
        debian | arm64)
            made+=("$(release_part source)")
            architecture=amd64
            [ "$part" = debian ] || architecture=arm64
            for debian in "${debian_releases[@]}"; do
                made+=("$(release_part "debian-$debian")"/*_"$architecture".*)
            done
            [ "$part" = arm64 ] || made+=("$(release_part apt-source)" "$(release_part apt)")
            ;;
        windows) made+=("$(release_part windows)") ;;
        *) fail "no part '$part' of a release: debian, arm64, windows" ;;
    esac
done
[ "${STEPS_KEPT:-0}" -eq 0 ] || made=()
for path in "${made[@]}"; do
    [ -e "$path" ] || continue
    $replace || fail "$release_folder holds $release_version's ${path#"$release_folder"/} already (./release.sh --replace makes it anew)"
    rm -rf "$path"
done
echo "release $release_version of $(git rev-parse --short HEAD): the tree clean, the versions agree, $previous_version reachable at $previous_commit"

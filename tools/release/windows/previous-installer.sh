#!/usr/bin/env bash
# The previous release's Windows installer as it shipped: built from the
# commit it was made from (previous_commit in tools/lib/project.sh) by that
# commit's own CMake files and CPack, unsigned (it had no signing), and
# against this release's Qt for Windows, which saves building a second Qt:
# what must be the old release's is its installer and the files it installs,
# not the Qt DLLs among them. Kept in the cache, keyed by the commit and the
# Qt it was built against, so a second run does not build it again. Its last
# line is the installer's path.
#   tools/release/windows/previous-installer.sh
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/project.sh"

qt_prefix="$("$project_root/tools/release/windows/build.sh" qt | tail -n1)"
commit="$(git -C "$project_root" rev-parse --verify "$previous_commit^{commit}")" \
    || fail "no commit $previous_commit in $project_root"
cached="$project_cache/windows-$package_name-$previous_version-${commit:0:12}-${qt_prefix##*/}"
installer="$cached/$package_name-$previous_version-win64.exe"

mkdir -p "$project_cache"
exec 9>"$cached.lock"
flock 9
if [ -f "$installer" ]; then
    echo "$installer"
    exit 0
fi

# Its own build.sh would build the Qt its own key names: the build it made
# after Qt, done here against this release's Qt.
work="$cached.work"
rm -rf "$work"
git clone --quiet --no-hardlinks --no-checkout "$project_root" "$work/source"
git -C "$work/source" checkout --quiet "$commit"
log="$work/build.log"
# With the commit's own time, as it shipped, whatever the caller's
# SOURCE_DATE_EPOCH.
unset SOURCE_DATE_EPOCH
{
    cd "$work/source"
    QT_WINDOWS_PREFIX="$qt_prefix" cmake --preset windows -DBUILD_TESTING=OFF \
        && cmake --build --preset windows \
        && (cd build/windows && cpack -B "$work/packages")
} >"$log" 2>&1 || fail "building $previous_version for Windows failed (see $log)"
[ -f "$work/packages/${installer##*/}" ] || fail "$previous_version's build made no ${installer##*/} (see $log)"
rm -rf "$cached"
mkdir -p "$cached"
mv "$work/packages/${installer##*/}" "$cached/"
rm -rf "$work"
echo "$installer"

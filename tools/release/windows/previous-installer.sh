#!/usr/bin/env bash
# The previous release's Windows installer as it shipped: built from the
# commit it was made from (previous_commit in tools/lib/project.sh) by that
# commit's own CMake files, unsigned (it had no signing), against this
# release's Qt for Windows, which saves building a second Qt: what must be
# the old release's is its installer and the files it installs, not the Qt
# DLLs. Cached by the commit and the Qt; its build's log in the step's log
# folder. Its last line is the installer's path.
#   tools/release/windows/previous-installer.sh
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/project.sh"

qt_prefix="$("$project_root/tools/release/windows/build.sh" qt | tail -n1)"
commit="$(git -C "$project_root" rev-parse --verify "$previous_commit^{commit}")" \
    || fail "no commit $previous_commit in $project_root"
installer=$package_name-$previous_version-win64.exe

# build_previous PARTIAL: what the commit's own build.sh made after its Qt,
# against this release's Qt; PARTIAL keeps the installer.
build_previous() {
    local log
    log="$(step_logs previous-installer)/previous-installer.log"
    mkdir -p "$1"
    # With the commit's own time, as it shipped.
    unset SOURCE_DATE_EPOCH
    (
        git clone --quiet --no-hardlinks --no-checkout "$project_root" "$1/source" && cd "$1/source" \
            && git checkout --quiet "$commit" \
            && QT_WINDOWS_PREFIX="$qt_prefix" cmake --preset windows -DBUILD_TESTING=OFF \
            && cmake --build --preset windows \
            && (cd build/windows && cpack -B "$1/packages")
    ) >"$log" 2>&1 || fail "building $previous_version for Windows failed (see $log)"
    [ -f "$1/packages/$installer" ] || fail "$previous_version's build made no $installer (see $log)"
    mv "$1/packages/$installer" "$1/" && rm -rf "$1/source" "$1/packages"
}
cached=$(cache_entry "windows-$package_name-*" "windows-$package_name-$previous_version-${commit:0:12}-${qt_prefix##*/}" \
    build_previous)
echo "$cached/$installer"

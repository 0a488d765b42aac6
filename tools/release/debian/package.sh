#!/usr/bin/env bash
# Builds the release's Debian packages for a Debian release from nothing,
# as Debian's own builders do, and proves them: sbuild builds the source
# package that tools/release/debian/source-package.sh made in a clean root
# of the release, installing only its Build-Depends, with the whole test
# suite running inside the build; the release's own lintian, in a clean
# root of that release, checks the source package and the .changes with
# the packages it lists (--pedantic; any error or warning fails,
# tools/release/debian/in-root/lintian.sh); piuparts installs,
# removes and purges the package in a clean minimal root and finds nothing
# left; and autopkgtest runs debian/tests against the installed package in
# another. Cross-built for another architecture (sbuild --host, profiles
# cross and nocheck), the package is checked by lintian alone: it is
# installed and started in a root of its own architecture by
# tools/release/arm64/emulated-package.sh. Only once every check passed do
# the release's files, the binary packages with their debug symbols, the
# .buildinfo and the .changes that lists them, go into the release's
# debian-<release> part, beside those of the other architectures; the
# build's, lintian's, piuparts' and autopkgtest's logs go into
# build/logs/debian-<release>[-<architecture>]/.
#   tools/release/debian/package.sh 12|13
#   tools/release/debian/package.sh --host=arm64 12|13
#   tools/release/debian/package.sh --roots-only [12|13...]   only the cached roots (of every release when none is named)
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
started=$SECONDS
if [ "${1:-}" = --roots-only ]; then
    shift
    (($#)) || set -- "${debian_releases[@]}"
    for release in "$@"; do
        for variant in buildd minbase standard lintian; do
            debian_root "$release" "$variant" >/dev/null &
        done
    done
    for job in $(jobs -p); do
        wait "$job"
    done
    echo "the clean roots of Debian $* are there, in $((SECONDS - started)) s"
    exit
fi
host=""
case "${1:-}" in --host=*) host=${1#--host=} && shift ;; esac
[ $# -eq 1 ] || fail "usage: tools/release/debian/package.sh [--roots-only|--host=ARCHITECTURE] $(IFS='|' && echo "${debian_releases[*]}")"
release=$1
suite=$(debian_suite "$release")
architecture=${host:-$(dpkg --print-architecture)}
name="Debian $release${host:+ $host}"
dsc="$(release_part source)/${package_name}_$release_version.dsc"
[ -f "$dsc" ] || fail "no source package in $(release_part source): tools/release/debian/source-package.sh makes it"
release_files=$(release_part "debian-$release")
logs="$logs_folder/debian-$release${host:+-$host}"
rm -rf "$logs"
mkdir -p "$logs"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# timed NAME COMMAND...: runs a step, its output into $logs/NAME.log, and
# says how long it took; a failure shows the log's end.
timed() {
    local step_started=$SECONDS
    if ! "${@:2}" >"$logs/$1.log" 2>&1; then
        # What went wrong is rarely at the log's end: first the lines that
        # name it (a missing package, a compiler's or CMake's error, a
        # failed test), then the end.
        grep -E -m 8 -A 2 'CMake Error|: error:|not found|^FAILED|\*\*\*Failed|FAIL!|Unmet' "$logs/$1.log" >&2 || true
        echo "..." >&2
        tail -n 25 "$logs/$1.log" >&2
        fail "$name: $1 failed (the whole log: $logs/$1.log)"
    fi
    echo "$name: $1 passed in $((SECONDS - step_started)) s"
}

# sbuild unpacks its root on disk, which the reproducibility check compares
# with a tmpfs, and leaves what it made beside it.
unpack=$(unpack_folder_in "$disk_parent")
on_exit rm -rf "$unpack"
built="$unpack/built"
mkdir -m 755 "$built"
timed build debian_sbuild ${host:+--host="$host"} "$release" "$unpack" "$built" "$dsc"
[ -n "$host" ] || grep -E '^[0-9]+% tests passed|^ *[0-9]+/[0-9]+ Test +#' "$logs/build.log" | sed "s/^/[debian $release] /"
[ -n "$host" ] || count tests "$(sed -n 's/^100% tests passed, 0 tests failed out of //p' "$logs/build.log")"

# The release's files are what the .changes lists, each with its checksum;
# anything else sbuild left is the logs'.
# changes_files CHANGES...: the files they list with their SHA-256, as sha256sum
# --check reads them.
changes_files() {
    sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ \([0-9a-f]\{64\}\) [0-9]* \(.*\)/\1  \2/p' "$@"
}
changes=$(echo "$built/${package_name}"_*_"$architecture".changes)
[ -f "$changes" ] || fail "$name: sbuild wrote no .changes for $architecture"
mapfile -t listed < <(changes_files "$changes" | cut -c 67-)
(cd "$built" && changes_files "${changes##*/}" | sha256sum --quiet --check) \
    || fail "$name: a file the .changes lists is missing or differs"
for file in "$built"/*; do
    case " ${listed[*]} ${changes##*/} " in
        *" ${file##*/} "*) ;;
        *) mv "$file" "$logs/" ;;
    esac
done
# The package alone, without its debug symbols, as a user installs it.
package="$built/$(printf '%s\n' "${listed[@]}" | grep -x "${package_name}_[^_]*_$architecture\.deb")"

# The release's own lintian, in a root of that release, on the source
# package and on the .changes with all it lists.
mkdir "$unpack/lintian"
cp "$dsc" "$(release_part source)/${package_name}_$release_version".tar.* "$changes" "${listed[@]/#/$built/}" \
    "$project_root/tools/release/debian/in-root/lintian.sh" "$unpack/lintian/"
timed lintian in_debian_root "$(debian_root "$release" lintian)" "$unpack/lintian" lintian.sh
grep -m 1 "^Lintian v" "$logs/lintian.log" | sed "s/^/[debian $release${host:+ $host}] /"
if [ -n "$host" ]; then
    dpkg-deb --field "$package" Package Version Architecture Depends | sed "s/^/[debian $release $host] /"
    # dpkg-shlibdeps read Depends from the libraries of the host architecture
    # the build had installed.
    for library in $(dpkg-deb --field "$package" Depends | sed 's/([^)]*)//g; s/,/ /g'); do
        grep -m 1 -o "Unpacking $library:$host ([^)]*)" "$logs/build.log" || fail "no $library:$host in the build"
    done | sed "s/^/[debian $release $host] /"
    mkdir "$unpack/programs"
    dpkg-deb --fsys-tarfile "$package" | tar -x -C "$unpack/programs" ./usr/bin
    (cd "$unpack/programs/usr/bin" && file peakcalc dbmconv) | sed "s/^/[debian $release $host] /"
else
    minbase=$(debian_root "$release" minbase)
    # Debian 13's debconf keeps a folder of its own in its cache, which
    # Debian 12's piuparts does not know to be debconf's.
    timed piuparts $sudo piuparts --basetgz="$minbase" --distribution="$suite" \
        --keep-sources-list --no-upgrade-test --ignore=/var/cache/debconf/tmp.ci/ "$package"
    timed autopkgtest autopkgtest --apt-upgrade --output-dir="$logs/autopkgtest" \
        "$dsc" "$package" -- unshare --tarball "$minbase"
    sed -n '/@@@@ summary/,$p' "$logs/autopkgtest.log" | sed "s/^/[debian $release] /"
fi

# This architecture's files of an earlier run give way; the others' stay.
mkdir -p "$release_files"
rm -f "$release_files"/*_"$architecture".deb "$release_files"/*_"$architecture".buildinfo \
    "$release_files"/*_"$architecture".changes
# The .changes first: the other architecture's build, finishing at the same
# time, finds no file in the folder that no .changes lists.
mv "$changes" "$release_files/"
mv "${listed[@]/#/$built/}" "$release_files/"
unlisted=$(cd "$release_files" && comm -23 <(find . -maxdepth 1 -type f ! -name '*.changes' -printf '%f\n' | sort) \
    <(changes_files ./*.changes | cut -c 67- | sort))
[ -z "$unlisted" ] || fail "$name: no .changes in $release_files lists $unlisted"
echo "$name: the packages built and proved in $((SECONDS - started)) s, into ${release_files#"$project_root"/}:"
(cd "$release_files" && sha256sum -- "${listed[@]}" "${changes##*/}")

#!/usr/bin/env bash
# Builds the release's Debian packages for a Debian release from nothing and
# proves them: sbuild builds the source package in a clean root holding only
# its Build-Depends, the whole suite running inside the build, then runs the
# release's own lintian (--pedantic; any error or warning fails) and
# piuparts, either failing the build (sbuild.conf); autopkgtest runs
# debian/tests in another clean root, by hand: sbuild takes its exit status
# 2, a test skipped, for a pass. Cross-built (--host), lintian alone checks
# it; tools/release/arm64/ installs and starts it. Only once every check
# passed do the files the .changes lists go into the release's
# debian-<release> part, beside the other architecture's; logs in step_logs.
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
    for debian in "$@"; do
        for variant in buildd minbase standard; do
            debian_root "$debian" "$variant" >/dev/null &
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
debian=$1
suite=$(debian_suite "$debian")
architecture=${host:-$(dpkg --print-architecture)}
name="Debian $debian${host:+ $host}"
dsc="$(release_part source)/${package_name}_$release_version.dsc"
[ -f "$dsc" ] || fail "no source package in $(release_part source): tools/release/debian/source-package.sh makes it"
release_files=$(release_part "debian-$debian")
logs=$(step_logs "debian-$debian${host:+-$host}")
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# failed CHECK LOG: what went wrong, rarely at the log's end: first the
# lines that name it (a missing package, a compiler's or CMake's error, a
# failed test, a lintian tag, piuparts' error), then the end.
failed() {
    grep -E -m 8 -A 2 'CMake Error|: error:|not found|^FAILED|\*\*\*Failed|FAIL!|Unmet|^[EW]: [a-z0-9.+-]+( source)?: |ERROR: ' \
        "$2" >&2 || true
    echo "..." >&2
    tail -n 25 "$2" >&2
    fail "$name: $1 failed (the whole log: $2)"
}

# sbuild unpacks its root on disk, which the reproducibility check compares
# with a tmpfs, and leaves what it made beside it.
unpack=$(unpack_folder_in "$disk_parent")
on_exit rm -rf "$unpack"
built="$unpack/built"
mkdir -m 755 "$built"
# lintian leaves unchecked the packages that a binary-only build's .changes
# lists (its Source names the source's version too): they are named to it.
version=$release_version$(debian_version_suffix "$debian")
checks=(--run-lintian --lintian-opt=--pedantic --lintian-opt=--display-info
    "--lintian-opt=--fail-on=error,warning" --lintian-opt=--allow-root
    --lintian-opt="${package_name}_${version}_$architecture.deb"
    --lintian-opt="${package_name}-dbgsym_${version}_$architecture.deb")
if [ -z "$host" ]; then
    minbase=$(debian_root "$debian" minbase)
    # sbuild keeps no PATH for the programs it runs, and piuparts and the
    # chroot it calls are found by root's, which a user's lacks. Debian
    # 13's debconf keeps a folder of its own in its cache, which Debian
    # 12's piuparts does not know to be debconf's.
    checks+=(--run-piuparts ${sudo:+--piuparts-root-arg="$sudo"} --piuparts-root-arg=env
        --piuparts-root-arg=PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
        --piuparts-opt=--basetgz="$minbase"
        --piuparts-opt=--distribution="$suite" --piuparts-opt=--keep-sources-list
        --piuparts-opt=--no-upgrade-test --piuparts-opt=--ignore=/var/cache/debconf/tmp.ci/)
fi
if ! debian_sbuild ${host:+--host="$host"} "$debian" "$unpack" "$built" "$dsc" "${checks[@]}" >"$logs/build.log" 2>&1; then
    # sbuild's summary names the check that failed.
    check=$(sed -n 's/^\(Lintian\|Piuparts\): \(fail\|error\)$/\1/p' "$logs/build.log")
    check=${check:-the build}
    failed "${check,,}" "$logs/build.log"
fi
[ -n "$host" ] || grep -E '^[0-9]+% tests passed|^ *[0-9]+/[0-9]+ Test +#' "$logs/build.log" | sed "s/^/[debian $debian] /"
[ -n "$host" ] || count tests "$(sed -n 's/^100% tests passed, 0 tests failed out of //p' "$logs/build.log")"

# The release's files are what the .changes lists; anything else sbuild left
# is the logs'. changes_files CHANGES...: those files with their SHA-256, as
# sha256sum --check reads them.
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

# What checked the packages, in sbuild's summary, and piuparts' own time.
grep -m 1 -o "^Setting up lintian ([^)]*)" "$logs/build.log" | sed "s/^/[debian $debian${host:+ $host}] /"
grep -E '^(Lintian|Piuparts): |INFO: PASS: All tests' "$logs/build.log" | sed "s/^/[debian $debian${host:+ $host}] /"
if [ -n "$host" ]; then
    dpkg-deb --field "$package" Package Version Architecture Depends | sed "s/^/[debian $debian $host] /"
    # dpkg-shlibdeps read Depends from the libraries of the host architecture
    # the build had installed.
    for library in $(dpkg-deb --field "$package" Depends | sed 's/([^)]*)//g; s/,/ /g'); do
        grep -m 1 -o "Unpacking $library:$host ([^)]*)" "$logs/build.log" || fail "no $library:$host in the build"
    done | sed "s/^/[debian $debian $host] /"
    mkdir "$unpack/programs"
    dpkg-deb --fsys-tarfile "$package" | tar -x -C "$unpack/programs" ./usr/bin
    (cd "$unpack/programs/usr/bin" && file peakcalc dbmconv) | sed "s/^/[debian $debian $host] /"
else
    autopkgtest --apt-upgrade --output-dir="$logs/autopkgtest" "$dsc" "$package" -- unshare --tarball "$minbase" \
        >"$logs/autopkgtest.log" 2>&1 || failed autopkgtest "$logs/autopkgtest.log"
    sed -n '/@@@@ summary/,$p' "$logs/autopkgtest.log" | sed "s/^/[debian $debian] /"
fi

# This architecture's files of an earlier run give way; the others' stay.
mkdir -p "$release_files"
rm -f "$release_files"/*_"$architecture".{deb,buildinfo,changes}
# The .changes first: the other architecture's build, finishing at the same
# time, finds no file in the folder that no .changes lists.
mv "$changes" "$release_files/"
mv "${listed[@]/#/$built/}" "$release_files/"
unlisted=$(cd "$release_files" && comm -23 <(find . -maxdepth 1 -type f ! -name '*.changes' -printf '%f\n' | sort) \
    <(changes_files ./*.changes | cut -c 67- | sort))
[ -z "$unlisted" ] || fail "$name: no .changes in $release_files lists $unlisted"
echo "$name: the packages built and proved in $((SECONDS - started)) s, into ${release_files#"$project_root"/}:"
(cd "$release_files" && sha256sum -- "${listed[@]}" "${changes##*/}")

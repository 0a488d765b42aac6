#!/usr/bin/env bash
# Prints the path of the previous release's package for a Debian release,
# built first if it is not cached: the upgrade proof installs it and then
# upgrades it to this one (tools/release/debian/apt-upgrade.sh). That release was
# made with CPack (`cmake -G Ninja`, the build, `cpack -G DEB`) from the
# commit below; it is built so again, in a fresh copy of the release's clean
# build root, with the packages that commit's own tools/lib/packages.sh lists
# for building, and kept in the project's cache. A clone without that
# commit (a shallow one) gets this tree's source package instead, built by
# sbuild with the top debian/changelog entry taken off.
#   tools/release/debian/previous-release.sh 12|13
set -euo pipefail
# shellcheck source=tools/lib/debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/debian-roots.sh"
[ $# -eq 1 ] || fail "usage: tools/release/debian/previous-release.sh 12|13"
release=$1
suite=$(debian_suite "$release")
buildd=$(debian_root "$release" buildd)

# The commit the previous release was built from.
previous_commit=07f95e6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! git -C "$project_root" cat-file -e "$previous_commit^{commit}" 2>/dev/null; then
    echo "the previous release's commit $previous_commit is not in this clone's history: building this tree without its top debian/changelog entry instead" >&2
    clone_head "$work/laser-calculators" >&2
    # sbuild unpacks its root here as a user of its own namespace.
    chmod 755 "$work"
    changelog="$work/laser-calculators/debian/changelog"
    # An entry runs from its heading to the line before the next heading.
    awk 'FNR > 1 && /^[a-z0-9][a-z0-9.+-]* \(/ { on = 1 } on' "$changelog" >"$work/changelog"
    mv "$work/changelog" "$changelog"
    (cd "$work" && dpkg-source --build laser-calculators >/dev/null)
    env SBUILD_CONFIG="$project_root/tools/release/debian/sbuild.conf" SBUILD_UNPACK_IN="$work" DEB_BUILD_OPTIONS=nocheck \
        sbuild --chroot-mode=unshare --chroot="$buildd" --dist="$suite" --build-dir="$work" \
        --profiles=nocheck --jobs="$(nproc)" --nolog --no-run-lintian --no-run-piuparts \
        --no-run-autopkgtest "$work"/*.dsc >"$work/build.log" 2>&1 \
        || { tail -n 30 "$work/build.log" >&2; fail "building the previous release failed"; }
    mkdir -p "$project_root/build/previous-release/$release"
    cp "$work"/laser-calculators_*_amd64.deb "$project_root/build/previous-release/$release/"
    echo "$project_root"/build/previous-release/"$release"/laser-calculators_*_amd64.deb
    exit
fi

cached="$project_cache/previous-release/$previous_commit-$(basename "$buildd" .tar.gz)"
if [ ! -d "$cached" ]; then
    echo "Building the previous release ($previous_commit) for Debian $release with CPack" >&2
    mkdir "$work/source"
    git -C "$project_root" archive "$previous_commit" | tar -x -C "$work/source"
    # What that commit lists for building, and file, which CPack's library
    # dependencies need and which it listed with its package checks.
    packages="$(sed -n '/^run_packages=(/,/^)/p' "$work/source/tools/lib/packages.sh" | sed '1d;$d; s/#.*//' | xargs) file"
    cat >"$work/build.sh" <<EOF
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends $packages
cmake -G Ninja -S /srv/work/source -B /srv/work/build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr
cmake --build /srv/work/build -j$(nproc)
cd /srv/work/build && cpack -G DEB
cp /srv/work/build/*.deb /srv/work/out/
EOF
    in_debian_root "$buildd" "$work" build.sh >"$work/build.log" 2>&1 \
        || { tail -n 30 "$work/build.log" >&2; fail "building the previous release failed (in a Debian $release root)"; }
    mkdir -p "$cached.partial"
    cp "$work"/out/*.deb "$cached.partial/"
    mv "$cached.partial" "$cached"
fi
echo "$cached"/*.deb

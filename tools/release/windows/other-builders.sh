#!/usr/bin/env bash
# Run beside the proof under Wine: the other installers the proof needs, each
# made as a builder of a release makes it (build.sh packages), in clones of
# this checkout as it stands in build/windows-builders/, kept when a row
# fails:
#   again     the same release with the same key, with umask 077 in another
#             time zone: its installer and zip must be this release's bytes,
#             or, timestamped, every file in them once the signatures are
#             taken off
#   newer     this release with a later version on top of debian/changelog,
#             unsigned: the install the release's own installer must not
#             replace; without a key it must say so and sign nothing
#   previous  the previous release's installer as it shipped
#             (previous-installer.sh, cached)
# Their installers' paths go into the run's folder for installers.sh.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"

elsewhere="$project_root/build/windows-builders"
rm -rf "$elsewhere"
mkdir -p "$elsewhere"

# build_elsewhere NAME [COMMAND...]: a clone with the checkout's uncommitted
# edits, changed by COMMAND, making the installer and the zip.
build_elsewhere() {
    local clone="$elsewhere/$1"
    git clone --quiet --no-hardlinks "$project_root" "$clone"
    git -C "$project_root" diff --binary HEAD | git -C "$clone" apply --allow-empty
    (cd "$clone" && "${@:2}")
    # Its logs in its own folder: the builders run at once.
    env -u STEP_LOGS "$clone/tools/release/windows/build.sh" packages
}

# The version after this one (its last number one up), in an entry of its
# own on top of debian/changelog, dated as this release.
newer_version="${release_version%.*}.$((${release_version##*.} + 1))"
make_newer() {
    {
        printf '%s (%s) stable; urgency=medium\n\n' "$package_name" "$newer_version"
        printf '  * A later release, made only by the Windows proof.\n\n'
        grep -m1 '^ -- ' debian/changelog
        echo
        cat debian/changelog
    } >changelog.newer
    mv changelog.newer debian/changelog
    # Supported as long as this one: the build states a release's end of support.
    sed -i "s/^| $release_version | \(.*\) |\$/| $newer_version | \1 |\n&/" SECURITY.md
}

# In this step's process group, which make-and-prove.sh's exit ends whole.
(umask 077; TZ=Asia/Shanghai build_elsewhere again) >"$logs/again.log" 2>&1 &
again=$!
(unset WINDOWS_SIGN_PKCS12 WINDOWS_SIGN_PASSWORD_FILE; build_elsewhere newer make_newer) >"$logs/newer.log" 2>&1 &
newer=$!
"$project_root/tools/release/windows/previous-installer.sh" >"$logs/previous.log" 2>&1 &
previous=$!

# unsigned_alike A B: the zip or installer A holds the same files as B, each
# the same bytes once its signature is taken off, as reproducible projects
# that reattach detached signatures compare theirs.
unsigned_alike() {
    local side file
    for side in a b; do
        rm -rf "$run/alike-$side"
        mkdir -p "$run/alike-$side"
    done
    7z x -y -o"$run/alike-a" "$1" >/dev/null && 7z x -y -o"$run/alike-b" "$2" >/dev/null || return 1
    # The uninstaller holds NSIS's plugins, signed and timestamped before
    # makensis packs them: it is compared by what it holds.
    for side in a b; do
        [ -f "$run/alike-$side/Uninstall.exe" ] || continue
        7z x -y -o"$run/alike-$side/Uninstall.exe.contents" "$run/alike-$side/Uninstall.exe" >/dev/null || return 1
        rm "$run/alike-$side/Uninstall.exe"
    done
    while IFS= read -r -d '' file; do
        if [[ "${file,,}" == *.exe || "${file,,}" == *.dll ]]; then
            # Any left unsigned stay as they are.
            for side in a b; do
                if osslsigncode remove-signature -in "$run/alike-$side/$file" -out "$run/alike-$side/$file.bare" >/dev/null 2>&1; then
                    mv -f "$run/alike-$side/$file.bare" "$run/alike-$side/$file"
                fi
            done
        fi
    done < <(cd "$run/alike-a" && find . -type f -print0)
    diff -r "$run/alike-a" "$run/alike-b" >/dev/null
}

if wait "$again"; then
    again_installer="$(tail -n2 "$logs/again.log" | head -n1)" again_zip="$(tail -n1 "$logs/again.log")"
    if [ -n "${WINDOWS_SIGN_TIMESTAMP_URL:-}" ]; then
        # A timestamp differs at each signing: the files compared without
        # their signatures, which signatures.sh checks.
        if unsigned_alike "$installer" "$again_installer" && unsigned_alike "$zip" "$again_zip"; then
            pass "the timestamped installer and zip: every file in them the same bytes from a second builder in another folder, with umask 077, in another time zone, once the signatures are taken off"
        else
            fail_check "with the signatures taken off, a file in the installer or zip differs from the second builder's"
        fi
    elif cmp -s "$installer" "$again_installer" && cmp -s "$zip" "$again_zip"; then
        pass "the signed installer and zip: the same bytes from a second builder in another folder, with umask 077, in another time zone"
    else
        fail_check "the signed installer or zip differs from the second builder's"
    fi
    sha256sum "$installer" "$again_installer" "$zip" "$again_zip" | sed "s|  $project_root/|  |"
else
    fail_check "the second builder failed (see $logs/again.log)"
fi

if wait "$newer"; then
    newer_installer="$(tail -n2 "$logs/newer.log" | head -n1)"
    said="$(grep -m1 '^Not signed:' "$logs/newer.log" || true)"
    if [ "$(version_of "$newer_installer")" != "$newer_version" ]; then
        fail_check "the newer build made version $(version_of "$newer_installer"), not $newer_version"
    elif [ -n "$said" ] && ! verifies "$newer_installer" && grep -qF "No signature found" "$run/verify.log"; then
        pass "without a key, the build says so in one line (\"$said\") and signs nothing"
        # Kept in the run's folder: the builders' go when every row passes.
        cp "$newer_installer" "$run/"
        echo "$run/${newer_installer##*/}" >"$run/newer-installer"
    else
        fail_check "the build without a key: ${said:-no line saying it is not signed}, osslsigncode $(grep -m1 -E 'No signature|Succeeded|Failed' "$run/verify.log")"
    fi
else
    fail_check "building $newer_version failed (see $logs/newer.log)"
fi

if wait "$previous"; then
    tail -n1 "$logs/previous.log" >"$run/previous-installer"
    echo "$previous_version, as it shipped:"
    sha256sum "$(cat "$run/previous-installer")"
else
    fail_check "building the previous release, $previous_version, failed (see $logs/previous.log)"
fi

[ "$failed" -ne 0 ] || rm -rf "$elsewhere"
step_end

#!/usr/bin/env bash
# Makes the Windows release on this Debian machine: Qt for Windows built once
# from Debian's own qt6-base source (cached outside the checkout), then both
# programs, a portable zip and an NSIS installer, signed when the environment
# names the vendor's key (sign.sh). The last two lines printed are the paths
# of the installer and the zip.
#   tools/release/windows/build.sh           everything, the tests that
#                                            make-and-prove.sh runs under Wine too
#   tools/release/windows/build.sh packages  the installer and the zip alone, as
#                                            a builder of the release makes them
#   tools/release/windows/build.sh qt        only the cached Qt (prints its folder)
#   tools/release/windows/build.sh source    only Qt's source (prints the folder of
#                                            its .dsc and tarballs): the one step
#                                            that runs apt, so ./release.sh takes
#                                            it before the rest goes to the background
#   tools/release/windows/build.sh recipe    how Qt for Windows is built from that
#                                            source, as a file to publish beside it
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/packages.sh"

what="${1:-all}"
case "$what" in all|packages|qt|source|recipe) ;; *) fail "unknown step '$what' (use: all, packages, qt, source, recipe)" ;; esac

triple=x86_64-w64-mingw32
toolchain="$project_root/cmake/windows/mingw-w64-x86_64.cmake"
build="$project_root/build/windows"

# --- What building needs ----------------------------------------------------
need_packages_for windows
command -v "$triple-g++-posix" >/dev/null || fail "missing $triple-g++-posix after installing g++-mingw-w64-x86-64-posix"
command -v makensis >/dev/null || fail "missing makensis after installing nsis"

# The Windows Qt is built from the same source version as the host's Qt, whose
# tools (moc, rcc, uic) it uses.
qt_debian_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
qt_version="${qt_debian_version%%+*}"
host_qt_cmake="$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/cmake/Qt6/Qt6Config.cmake$')")"
host_qt_cmake="${host_qt_cmake%/Qt6}"
[ -d "$host_qt_cmake" ] || fail "host Qt's CMake folder not found (is qt6-base-dev installed?)"

# --- Qt for Windows, built once ----------------------------------------------
# Only what the programs and their tests need. Debian's source leaves out
# src/3rdparty/wintab, which only tablet events use, and iaccessible2, which
# Qt 6's Windows accessibility (UI Automation) never uses: it stays on.
qt_options=(
    -release -nomake examples -nomake tests
    -qt-host-path /usr
    -no-feature-sql -no-feature-network -no-feature-dbus -no-opengl
    -no-feature-tabletevent
    -no-feature-concurrent -no-feature-xml -no-feature-printsupport
    -no-feature-jpeg -no-feature-gif   # every picture the programs show is PNG or ICO
    # Neither shipped nor used by the tests, which run on the windows
    # platform plugin: the Direct2D platform plugin (direct2d1_1 builds only
    # that; direct2d stays, for Qt Gui's DirectWrite font engine), FreeType
    # (text goes through Windows' own font engines) with the offscreen plugin
    # that needs it, and the graphics view.
    -no-feature-direct2d1_1 -no-feature-freetype -no-feature-graphicsview
)
# Qt's libraries built several sources to a translation unit, which do not
# each parse the same headers again.
qt_project_include="$project_root/cmake/windows/QtBaseUnity.cmake"
# The same DLLs whoever builds them, wherever: the work folder (@work@, under
# the builder's home) mapped out of the paths the compiler writes, and no
# link time in the DLLs' headers and export tables. rcc stamps Qt's own
# resources with SOURCE_DATE_EPOCH, set from the source's changelog.
qt_reproducible=(
    -DCMAKE_C_FLAGS=-ffile-prefix-map=@work@/= -DCMAKE_CXX_FLAGS=-ffile-prefix-map=@work@/=
    "-DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp"
    "-DCMAKE_MODULE_LINKER_FLAGS=-Wl,--no-insert-timestamp"
)
# What each DLL is compiled from, a list a DLL in the installed Qt's
# sources/ folder, for notices.py: every file of Qt's source that its objects
# and the static libraries it links read, as ninja's dependency records give
# them, and those its generated files were made from (rcc's data among them).
record_sources() { # build-folder destination
    local dll objects read generated
    mkdir -p "$2"
    ninja -C "$1" -t targets all | sed 's/: [^:]*$//' >"$2/.outputs"
    ninja -C "$1" -t targets all | sed -n 's/^\([^:]*\.dll\): [A-Z_]*_LIBRARY_LINKER__.*/\1/p' | sort -u | while read -r dll; do
        mapfile -t objects < <(linked_objects "$1" "$dll")
        ((${#objects[@]})) || { echo "no objects found for $dll"; return 1; }
        read="$(ninja -C "$1" -t deps "${objects[@]}" | sed -n 's/^    //p' | LC_ALL=C sort -u)"
        mapfile -t generated < <(sed -n "s|^$1/||p" <<<"$read" | grep -Fxf "$2/.outputs")
        { echo "$read"
          ((${#generated[@]})) && ninja -C "$1" -t query "${generated[@]}" \
              | awk '/^  input:/ { on = 1; next } /^  [a-z]+:/ { on = 0 } on && !/^ *\|\|/ { sub(/^ *(\| )?/, ""); print }'
        } | (cd "$1" && xargs realpath -m --relative-to="$src") | grep -v '^\.\./' | LC_ALL=C sort -u >"$2/${dll##*/}.txt"
    done
    rm "$2/.outputs"
}
# linked_objects BUILD OUTPUT: the objects linked into OUTPUT, a static
# library's among them; never another DLL's, which it only imports.
linked_objects() {
    local input
    ninja -C "$1" -t query "$2" | awk '/^  input:/ { on = 1; next } /^  [a-z]+:/ { on = 0 }
        on { sub(/^ *(\|\|? )?/, ""); print }' | sort -u | while read -r input; do
        case "$input" in
            *.obj) echo "$input" ;;
            *.a) ! ninja -C "$1" -t query "$input" | grep -q '^  input: .*_STATIC_LIBRARY_LINKER_' \
                     || linked_objects "$1" "$input" ;;
        esac
    done
}

# Comments in the two CMake files change nothing Qt builds; what is
# recorded of the build is part of it.
qt_key="$( { echo "$qt_debian_version"; printf '%s\n' "${qt_options[@]}" "${qt_reproducible[@]}";
             declare -f record_sources linked_objects;
             grep -hv '^[[:space:]]*#' "$toolchain" "$qt_project_include";
             "$triple-g++-posix" -dumpfullversion; } | sha256sum | cut -c1-10)"

# Debian's source for the installed version, from the machine's own archive
# (checked against its signed index), through a source list and package
# lists of its own: the machine's apt configuration stays, and no root is
# needed.
fetch_qt_source() { # apt-folder destination
    local apt="$1"
    rm -rf "$apt"
    mkdir -p "$apt/sources" "$apt/lists/partial" "$apt/cache/archives/partial"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$apt/sources/debian-src.sources"
    elif [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt/sources/debian-src.list"
    else
        echo "neither /etc/apt/sources.list.d/debian.sources nor /etc/apt/sources.list names the archive"
        return 1
    fi
    local private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/sources"
                   -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
                   -o APT::Sandbox::User="$(id -un)")
    apt-get "${private[@]}" update \
        && (cd "$2" && apt-get "${private[@]}" source "qt6-base=$qt_debian_version") \
        && rm -rf "$apt"
}

# Qt's work folder, a cache entry of its own: the source in source/, Qt's
# build beside it.
unpack_qt_source() { # partial
    local log
    log="$(step_logs qt-for-windows)/qt-source.log"
    mkdir -p "$1/source"
    fetch_qt_source "$1/apt" "$1/source" >"$log" 2>&1 \
        || { tail -n 20 "$log" >&2; fail "apt-get source qt6-base=$qt_debian_version failed (see $log)"; }
    [ -x "$1/source/qt6-base-$qt_version+dfsg/configure" ] || fail "unpacked source has no configure (see $log)"
}
use_qt_work() {
    work=$(cache_entry "work-qt-*" "work-qt-$qt_key" unpack_qt_source) || exit
    src="$work/source/qt6-base-$qt_version+dfsg"
}

# The recipe published beside Qt's source: what build_qt below runs, with
# the files it reads, so that Qt's source and this alone rebuild the DLLs.
recipe() {
    local dsc
    dsc="$(cd "$work/source" && echo ./*.dsc)"
    cat <<EOF
How the Qt DLLs of $package_name for Windows are built
==================================================

On Debian 12 (amd64), from Debian's qt6-base source package $qt_debian_version
(${dsc#./} and the tarballs it names, unpacked by dpkg-source -x), with these
Debian packages:
$(dpkg-query -W -f='  ${Package} ${Version}\n' g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix-runtime \
      mingw-w64-x86-64-dev qt6-base-dev cmake ninja-build)

In an empty build folder, SOURCE_DATE_EPOCH set to the date of the source's
debian/changelog ($(dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp)), WORK the folder holding the unpacked
source and the build folder, PREFIX where Qt goes:

  ../qt6-base-$qt_version+dfsg/configure -prefix PREFIX $(printf '%q ' "${qt_options[@]}")-- \\
      -G Ninja -DCMAKE_TOOLCHAIN_FILE=mingw-w64-x86_64.cmake \\
      -DQT_HOST_PATH_CMAKE_DIR=$host_qt_cmake \\
      -DCMAKE_PROJECT_QtBase_INCLUDE=QtBaseUnity.cmake \\
      $(printf '%q ' "${qt_reproducible[@]//@work@/WORK}")
  cmake --build .
  cmake --install .

The two files it names:

--- mingw-w64-x86_64.cmake
$(cat "$toolchain")
--- QtBaseUnity.cmake
$(cat "$qt_project_include")
EOF
}

# build_qt PARTIAL PREFIX: Qt configured for its place in the cache, PREFIX,
# installed into a staging folder and moved from there to PARTIAL.
build_qt() {
    use_qt_work
    local log
    log="$(step_logs qt-for-windows)/qt-build.log"
    echo "Building Qt $qt_version for Windows once (log: $log); later runs reuse $2"
    rm -rf "$work/build" "$work/install"
    mkdir -p "$work/build"
    # Exported for Qt's build alone: the programs built after it carry the
    # commit's time, not Qt's.
    local -x SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp)" \
        || fail "no date in $src/debian/changelog"
    if ! (cd "$work/build" && "$src/configure" -prefix "$2" "${qt_options[@]}" -- \
              -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
              -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake" -DCMAKE_PROJECT_QtBase_INCLUDE="$qt_project_include" \
              "${qt_reproducible[@]//@work@/$work}") >"$log" 2>&1; then
        fail "Qt configure failed (see $log)"
    fi
    nice -n 10 cmake --build "$work/build" >>"$log" 2>&1 || fail "Qt build failed (see $log)"
    DESTDIR="$work/install" cmake --install "$work/build" >>"$log" 2>&1 || fail "Qt install failed (see $log)"
    record_sources "$work/build" "$work/install$2/sources" >>"$log" 2>&1 \
        || fail "recording what Qt's libraries are compiled from failed (see $log)"
    [ -f "$work/install$2/lib/cmake/Qt6/qt.toolchain.cmake" ] || fail "Qt install lacks qt.toolchain.cmake (see $log)"
    mv -T "$work/install$2" "$1" && rm -rf "$work/build" "$work/install"
}

case "$what" in
    source) use_qt_work; echo "$work/source"; exit 0 ;;
    recipe) use_qt_work; recipe; exit 0 ;;
esac
qt_prefix=$(cache_entry "qt-*" "qt-$qt_version-mingw-$qt_key" build_qt)
if [ "$what" = qt ]; then
    echo "$qt_prefix"
    exit 0
fi
use_qt_work

# --- Both programs, the installer and the zip ---------------------------------
# The installed Qt's toolchain file chains to ours by this path, not the one
# recorded when Qt was built. A build folder made with another Qt starts
# afresh: CMake keeps the first toolchain it saw.
qt_toolchain="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake"
fresh=()
[ ! -f "$build/CMakeCache.txt" ] \
    || grep -qxF "CMAKE_TOOLCHAIN_FILE:UNINITIALIZED=$qt_toolchain" "$build/CMakeCache.txt" \
    || grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$qt_toolchain" "$build/CMakeCache.txt" \
    || fresh=(--fresh)
cd "$project_root"
mkdir -p "$build"
testing=()
[ "$what" != packages ] || testing=(-DBUILD_TESTING=OFF)
logs=$(step_logs windows-build)
QT_WINDOWS_PREFIX="$qt_prefix" cmake "${fresh[@]}" --preset windows "${testing[@]}" -DQT_WINDOWS_SOURCE="$src" >"$logs/configure.log" 2>&1 \
    || fail "configuring the Windows build failed (see $logs/configure.log)"
cmake --build --preset windows >"$logs/build.log" 2>&1 \
    || fail "building peakcalc.exe and dbmconv.exe failed (see $logs/build.log)"

"$project_root/tools/release/windows/sign.sh" --status
# Packed into a scratch folder and moved into place only when both are made,
# so a failed run leaves no installer or zip that looks finished.
packages="$build/packages"
rm -rf "$packages" "$packages.tmp"
(cd "$build" && cpack -B "$packages.tmp") >"$logs/cpack.log" 2>&1 \
    || { grep '^notices.py: ' "$logs/cpack.log" >&2 || true
         rm -rf "$packages.tmp"; fail "making the installer and zip failed (see $logs/cpack.log)"; }
installer="$(find "$packages.tmp" -maxdepth 1 -name '*-win64.exe' -print -quit)"
zip="$(find "$packages.tmp" -maxdepth 1 -name '*-win64.zip' -print -quit)"
[[ -n "$installer" && -n "$zip" ]] \
    || { rm -rf "$packages.tmp"; fail "cpack made no installer or no zip (see $logs/cpack.log)"; }
mkdir -p "$packages"
mv "$installer" "$zip" "$packages/"
rm -rf "$packages.tmp"
echo "$packages/${installer##*/}"
echo "$packages/${zip##*/}"

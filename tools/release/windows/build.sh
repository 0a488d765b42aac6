#!/usr/bin/env bash
# Makes the Windows release on this Debian machine: Qt for Windows built once
# from Debian's own qt6-base source (kept in a cache outside the checkout),
# then both programs, a portable zip and an NSIS installer, signed when the
# environment names the vendor's key (tools/release/windows/sign.sh). The last two
# lines printed are the paths of the installer and the zip.
#   tools/release/windows/build.sh          everything, the tests that the
#                                   Windows release runs under Wine
#                                   (release.sh) among it
#   tools/release/windows/build.sh packages the installer and the zip alone, as a
#                                   builder of the release makes them
#   tools/release/windows/build.sh qt       only the cached Qt (prints its folder)
#   tools/release/windows/build.sh source   only Qt's source, where Qt is not cached
#                                   yet: the one step that runs apt, so
#                                   release.sh takes it before the rest goes to
#                                   the background
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/packages.sh"
root="$project_root"

what="${1:-all}"
case "$what" in all|packages|qt|source) ;; *) fail "unknown step '$what' (use: all, packages, qt, source)" ;; esac

triple=x86_64-w64-mingw32
toolchain="$root/cmake/windows/mingw-w64-x86_64.cmake"
cache="$project_cache"
build="$root/build/windows"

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
# src/3rdparty/wintab and src/3rdparty/iaccessible2. Only tablet support uses
# the first, so tablet events are off; Qt 6's Windows accessibility speaks UI
# Automation and never uses IAccessible2, so accessibility stays on and screen
# readers still get the controls' names.
qt_options=(
    -release -nomake examples -nomake tests
    -qt-host-path /usr
    -no-feature-sql -no-feature-network -no-feature-dbus -no-opengl
    -no-feature-tabletevent
    -no-feature-concurrent -no-feature-xml -no-feature-printsupport
    -no-feature-jpeg -no-feature-gif   # every picture the programs show is PNG or ICO
    # Neither shipped nor used by the tests, which run on the windows
    # platform plugin: the Direct2D platform plugin, a second copy of the
    # windows one (direct2d1_1 builds only that; direct2d itself stays, for
    # the DirectWrite font engine and database in Qt Gui), FreeType with the
    # offscreen plugin that needs it (text goes through Windows' own font
    # engines), and the graphics view.
    -no-feature-direct2d1_1 -no-feature-freetype -no-feature-graphicsview
)
# Read by Qt's own CMake run: Qt's libraries built several sources to a
# translation unit, which do not each parse the same headers again.
qt_project_include="$root/cmake/windows/QtBaseUnity.cmake"
# The same DLLs whoever builds them, wherever: the work folder (@work@, under
# the builder's home) mapped out of the paths the compiler writes, and no
# link time in the DLLs' headers and export tables. rcc stamps Qt's own
# resources with SOURCE_DATE_EPOCH, set from the source's changelog.
qt_reproducible=(
    -DCMAKE_C_FLAGS=-ffile-prefix-map=@work@/= -DCMAKE_CXX_FLAGS=-ffile-prefix-map=@work@/=
    "-DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp"
    "-DCMAKE_MODULE_LINKER_FLAGS=-Wl,--no-insert-timestamp"
)
# Comments in the two CMake files change nothing Qt builds.
qt_key="$( { echo "$qt_debian_version"; printf '%s\n' "${qt_options[@]}" "${qt_reproducible[@]}";
             grep -hv '^[[:space:]]*#' "$toolchain" "$qt_project_include";
             "$triple-g++-posix" -dumpfullversion; } | sha256sum | cut -c1-10)"
qt_prefix="$cache/qt-$qt_version-mingw-$qt_key"

# Debian's source for the installed version, from the machine's own archive
# (apt checks it against the archive's signed index), through a source list
# and package lists of its own: the machine's apt configuration stays as it
# was, and no root is needed.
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

work="$cache/work-qt-$qt_key"
qt_built() { [ -f "$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; }
src="$work/source/qt6-base-$qt_version+dfsg"

qt_source() {
    [ ! -f "$work/source/.complete" ] || return 0
    rm -rf "$work/source"
    mkdir -p "$work/source"
    fetch_qt_source "$work/apt" "$work/source" >"$work/source.log" 2>&1 \
        || { tail -n 20 "$work/source.log" >&2; fail "apt-get source qt6-base=$qt_debian_version failed (see $work/source.log)"; }
    [ -x "$src/configure" ] || fail "unpacked source has no $src/configure"
    touch "$work/source/.complete"
}

build_qt() {
    local log="$work/build.log"
    echo "Building Qt $qt_version for Windows once (log: $log); later runs reuse $qt_prefix"
    qt_source
    rm -rf "$work/build" "$work/install"
    mkdir -p "$work/build"
    # Installed into a staging folder and moved into place only when complete,
    # so a build that dies half-way is never taken for a finished Qt.
    # Exported for Qt's build alone: the programs built after it carry the
    # commit's time, not Qt's.
    local -x SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp)" \
        || fail "no date in $src/debian/changelog"
    if ! (cd "$work/build" && "$src/configure" -prefix "$qt_prefix" "${qt_options[@]}" -- \
              -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
              -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake" -DCMAKE_PROJECT_QtBase_INCLUDE="$qt_project_include" \
              "${qt_reproducible[@]//@work@/$work}") >"$log" 2>&1; then
        fail "Qt configure failed (see $log)"
    fi
    nice -n 10 cmake --build "$work/build" >>"$log" 2>&1 || fail "Qt build failed (see $log)"
    DESTDIR="$work/install" cmake --install "$work/build" >>"$log" 2>&1 || fail "Qt install failed (see $log)"
    [ -f "$work/install$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" ] || fail "Qt install lacks qt.toolchain.cmake (see $log)"
    mv -T "$work/install$qt_prefix" "$qt_prefix"
    rm -rf "$work/build" "$work/install"
}

# Two runs at once would share the work folder: the second waits.
mkdir -p "$work"
exec 9>"$work/.lock"
flock 9
if [ "$what" = source ]; then
    qt_built || qt_source
    exit 0
fi
qt_built || build_qt
if [ "$what" = qt ]; then
    echo "$qt_prefix"
    exit 0
fi

# --- Both programs, the installer and the zip ---------------------------------
# The installed Qt's toolchain file brings in its settings and chains to ours
# by this path, not the one recorded when Qt was built. A build folder made
# with another Qt starts afresh: CMake keeps the first toolchain it saw.
qt_toolchain="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake"
fresh=()
[ ! -f "$build/CMakeCache.txt" ] \
    || grep -qxF "CMAKE_TOOLCHAIN_FILE:UNINITIALIZED=$qt_toolchain" "$build/CMakeCache.txt" \
    || grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$qt_toolchain" "$build/CMakeCache.txt" \
    || fresh=(--fresh)
cd "$root"
mkdir -p "$build"
testing=()
[ "$what" != packages ] || testing=(-DBUILD_TESTING=OFF)
QT_WINDOWS_PREFIX="$qt_prefix" cmake "${fresh[@]}" --preset windows "${testing[@]}" >"$build.configure.log" 2>&1 \
    || fail "configuring the Windows build failed (see $build.configure.log)"
cmake --build --preset windows >"$build.build.log" 2>&1 \
    || fail "building peakcalc.exe and dbmconv.exe failed (see $build.build.log)"

# Signed when the builder's environment names a key (tools/release/windows/sign.sh).
"$root/tools/release/windows/sign.sh" --status
# Packed into a scratch folder and moved into place only when both are made,
# so a failed run leaves no installer or zip that looks finished.
packages="$build/packages"
rm -rf "$packages" "$packages.tmp"
(cd "$build" && cpack -B "$packages.tmp") >"$build.cpack.log" 2>&1 \
    || { rm -rf "$packages.tmp"; fail "making the installer and zip failed (see $build.cpack.log)"; }
installer="$(find "$packages.tmp" -maxdepth 1 -name '*-win64.exe' -print -quit)"
zip="$(find "$packages.tmp" -maxdepth 1 -name '*-win64.zip' -print -quit)"
[[ -n "$installer" && -n "$zip" ]] \
    || { rm -rf "$packages.tmp"; fail "cpack made no installer or no zip (see $build.cpack.log)"; }
mkdir -p "$packages"
mv "$installer" "$zip" "$packages/"
rm -rf "$packages.tmp"
echo "$packages/${installer##*/}"
echo "$packages/${zip##*/}"

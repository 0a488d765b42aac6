#!/usr/bin/env bash
# The Corresponding Source of the Qt the Windows files ship, in the
# release's windows/qt-source/: Debian's qt6-base source package exactly as
# build.sh fetched and built it, each file checked against the .dsc's
# SHA-256 and the package unpacked afresh compared with the tree the build
# used; beside it the recipe that built the DLLs (build.sh recipe), so
# publishing Qt's source needs nothing of the vendor's.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"
build_sh="$project_root/tools/release/windows/build.sh"

fetched="$("$build_sh" source | tail -n1)"
dsc="$(find "$fetched" -maxdepth 1 -name 'qt6-base_*.dsc' -print -quit)"
[ -f "$dsc" ] || fail "no qt6-base .dsc in $fetched (build.sh source fetches it)"
unpacked="$(find "$fetched" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' -print -quit)"
out="$(release_part windows)/qt-source"
rm -rf "$out"
mkdir -p "$out"

mapfile -t listed < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc" | awk '{ print $1 "  " $3 }')
((${#listed[@]})) || fail "$dsc lists no file under Checksums-Sha256"
cp "$dsc" "$out/"
for line in "${listed[@]}"; do cp "$fetched/${line#*  }" "$out/"; done
echo "The .dsc's SHA-256 of each file, then the release's copies':"
printf '  %s\n' "${listed[@]}"
(cd "$out" && sha256sum -- *.tar.* | sed 's/^/  /')
if (cd "$out" && printf '%s\n' "${listed[@]}" | sha256sum --check --strict --quiet); then
    pass "qt-source/: $(basename "$dsc") and the ${#listed[@]} files it names, each matching the .dsc's SHA-256"
else
    fail_check "qt-source/: a file differs from $(basename "$dsc")'s SHA-256"
fi

again="$run/qt-source-again"
rm -rf "$again"
if dpkg-source --no-copy -x "$out/$(basename "$dsc")" "$again" >"$logs/qt-source-unpack.log" 2>&1 \
    && diff -r --no-dereference "$again" "$unpacked" >"$logs/qt-source-diff.log" 2>&1; then
    pass "unpacked afresh by dpkg-source -x, the source is the tree the build of Qt used, file for file"
else
    fail_check "the source unpacked afresh differs from the tree Qt was built from (see $logs/qt-source-unpack.log, $logs/qt-source-diff.log)"
fi
rm -rf "$again"

"$build_sh" recipe >"$out/qt-build-recipe.txt"
if grep -qF "/configure -prefix PREFIX -release" "$out/qt-build-recipe.txt" && grep -qF "set(CMAKE_SYSTEM_NAME" "$out/qt-build-recipe.txt"; then
    pass "qt-source/qt-build-recipe.txt: the configure options, the toolchain file and the flags that built the DLLs"
else
    fail_check "qt-source/qt-build-recipe.txt lacks the configure options or the toolchain file"
fi
(cd "$out" && sha256sum -- * | sed 's/^/  /')
step_end

#!/usr/bin/env bash
# The installer and the zip (build.sh, with the tests the proof runs under
# Wine, trust_probe and page_probe), signed with the key make-and-prove.sh
# hands it, copied into the release's windows folder: only the two files,
# the keys stay in the run's folder.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"

built="$("$project_root/tools/release/windows/build.sh")" || fail "the Windows build failed (see above)"
installer="$(sed -n 'x;$p' <<<"$built")"
zip="$(tail -n1 <<<"$built")"
{ [ -f "$installer" ] && [ -f "$zip" ]; } || fail "build.sh named no installer and zip"
[ "$(version_of "$installer")" = "$release_version" ] \
    || fail "the installer is version $(version_of "$installer"), debian/changelog's newest $release_version"

# The suites labelled windows_proof (WINDOWS_PROOF in tests/*/CMakeLists.txt).
mapfile -t tests < <(ctest --test-dir "$build" -N -L windows_proof | sed -n 's/^ *Test *#[0-9]*: //p')
((${#tests[@]})) || fail "no test in $build is labelled windows_proof"
cmake --build "$build" --target "${tests[@]}" trust_probe page_probe >"$logs/tests-build.log" 2>&1 \
    || fail "building the tests for Windows failed (see $logs/tests-build.log)"

part="$(release_part windows)"
rm -rf "$part"
mkdir -p "$part"
cp "$installer" "$zip" "$part/"
printf '%s\n' "$part/${installer##*/}" "$part/${zip##*/}" >"$run/packages"
(cd "$part" && sha256sum -- *)
step_end

#!/usr/bin/env bash
# The tests labelled windows_proof (WINDOWS_PROOF in tests/*/CMakeLists.txt),
# cross-built, run by ctest under Wine (under-wine.sh) on Windows' C runtime
# and platform plugin, with every style this Qt has; each report in the
# logs' suites/ folder.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"

mapfile -t tests < <(ctest --test-dir "$build" -N -L windows_proof | sed -n 's/^ *Test *#[0-9]*: //p')
((${#tests[@]})) || fail "no test in $build is labelled windows_proof"

# Qt finds its plugins beside its DLLs (../plugins).
qt_prefix="$("$project_root/tools/release/windows/build.sh" qt | tail -n1)"
search=("$(winpath "$qt_prefix/bin")")
for dll in libstdc++-6.dll libwinpthread-1.dll; do
    search+=("$(winpath "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")")
done
WINEPATH="$(IFS=';'; echo "${search[*]}")"
export WINEPATH
# The window tests run on the windows platform with its own style, as a user
# sees them (their own default would be offscreen, which this Qt leaves
# out). Wine hands a program none of the QT_* variables of its caller, so the
# platform is set in the prefix's user environment, for the tests alone.
wine_quietly reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /t REG_SZ /d windows /f \
    || fail "could not set the tests' platform in Wine's environment"
# The private X server runs no window manager, and Wine waits up to two
# seconds for one each time a managed window maps or goes: with a window
# afresh for each test, nearly all of the suites' six minutes. So for the
# suites alone Wine keeps its windows to itself (Managed=N).
unmanaged='HKCU\Software\Wine\X11 Driver'
wine_quietly reg add "$unmanaged" /v Managed /t REG_SZ /d N /f \
    || fail "could not leave the tests' windows unmanaged"
wineserver -w

# One at a time: the window tests share the prefix, the display and its focus.
export WINDOWS_SUITE_REPORTS="$logs/suites"
mkdir -p "$WINDOWS_SUITE_REPORTS"
failed_list="$build/Testing/Temporary/LastTestsFailed.log"
rm -f "$failed_list"
ctest --test-dir "$build" -L windows_proof --output-on-failure >"$logs/suites.log" 2>&1 || true
for t in "${tests[@]}"; do
    report="$WINDOWS_SUITE_REPORTS/$t.txt"
    if ! grep -qx "[0-9]*:$t" "$failed_list" 2>/dev/null && grep -q '^Totals' "$report" 2>/dev/null; then
        pass "$t under Wine ($(grep -m1 '^Totals' "$report"))"
    else
        fail_check "$t under Wine: $(grep -m1 '^FAIL' "$report" 2>/dev/null || echo "no report, see $logs/suites.log")"
    fi
done

unset WINEPATH
wine_quietly reg delete 'HKCU\Environment' /v QT_QPA_PLATFORM /f \
    || fail "could not take the tests' platform out of Wine's environment"
wine_quietly reg delete "$unmanaged" /f || fail "could not give the window manager back its windows"
wineserver -w
step_end

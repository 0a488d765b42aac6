# shellcheck shell=bash
# shellcheck disable=SC2034 # the names it sets are for the sourcing step
# Sourced by each step of the Windows release (tools/release/windows/*.sh):
# the run they share, which make-and-prove.sh makes and exports
# (WINDOWS_PROOF_RUN, Wine's prefix, the X server), the rows they count,
# Wine's paths and registry, the signatures and the install.
# shellcheck source=tools/lib/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/project.sh"

{ [ -n "${WINDOWS_PROOF_RUN:-}" ] && [ -d "$WINDOWS_PROOF_RUN" ]; } \
    || fail "a step of tools/release/windows/make-and-prove.sh, run by it"
run="$WINDOWS_PROOF_RUN"
logs=$(step_logs windows)
build="$project_root/build/windows"
vendor="$(vendor_detail VENDOR_NAME)"

# --- The rows a step counts ---------------------------------------------------
# A step goes on past a failed row, so that one run shows all that fails.
passed=0
failed=0
pass() { echo "PASS: $*"; passed=$((passed + 1)); }
fail_check() { echo "FAIL: $*"; failed=$((failed + 1)); }
step_end() {
    echo "$passed $failed" >>"$run/tally"
    count windows-checks "$passed"
    [ "$failed" -eq 0 ]
}

# wait_until SECONDS COMMAND...
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# Without the vendor's key, the build signs with the throwaway one that
# signing-certificate.sh made for the run.
if [ -z "${WINDOWS_SIGN_PKCS12:-}" ] && [ -s "$run/keys/signing.p12" ]; then
    export WINDOWS_SIGN_PKCS12="$run/keys/signing.p12" WINDOWS_SIGN_PASSWORD_FILE="$run/keys/password"
fi
# The signatures are timestamped by the authority timestamp-authority.sh
# named for the run.
if [ -z "${WINDOWS_SIGN_TIMESTAMP_URL:-}" ] && [ -s "$run/keys/timestamp-url" ]; then
    WINDOWS_SIGN_TIMESTAMP_URL=$(cat "$run/keys/timestamp-url")
    export WINDOWS_SIGN_TIMESTAMP_URL
fi

# --- What the build made -----------------------------------------------------
# The installer's and the zip's paths (build-and-copy.sh).
if [ -s "$run/packages" ]; then
    { read -r installer && read -r zip; } <"$run/packages"
fi
version_of() {
    local name="${1##*/"$package_name"-}"
    echo "${name%-win64.exe}"
}
version="$release_version"
here="$project_root/tools/release/windows"
manifests="$(release_part windows)/winget"

# --- Signatures ---------------------------------------------------------------
# What signed the release (signing-certificate.sh): its chain's certificates
# and their name, and the signer as osslsigncode names its subject and
# Windows its common name.
chain="$run/keys/chain.pem"
signer_subject="$(cat "$run/keys/signer-subject" 2>/dev/null || true)"
signer_name="$(cat "$run/keys/signer-name" 2>/dev/null || true)"
chain_name="$(cat "$run/keys/chain-name" 2>/dev/null || true)"
# verifies FILE: signed by that chain, its digest intact; what osslsigncode
# said in $run/verify.log.
verifies() { osslsigncode verify -CAfile "$chain" -in "$1" >"$run/verify.log" 2>&1; }
pe_files() { find "$1" -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort; }
# all_verify FILE...: the names of those that do not verify.
all_verify() {
    local file
    for file in "$@"; do verifies "$file" || echo "${file##*/}"; done
}

# --- Wine ---------------------------------------------------------------------
# A path as Windows programs under Wine name it: the fresh prefix maps drive
# Z: to the root of the file system (wine-prefix.sh checks). Named here
# rather than by winepath, which on a busy machine once answered nothing.
winpath() {
    local path
    path="$(realpath -m -- "$1")" && printf 'Z:%s\n' "${path//\//\\}"
}
# Wine's words go to the logs' wine.log, not the step's output.
wine_quietly() { wine "$@" >>"$logs/wine.log" 2>&1; }
personalize='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'

# tools/release/windows/trust_probe, built with the suites.
probe="$(find "$build" -maxdepth 4 -name trust_probe.exe -print -quit 2>/dev/null || true)"
# trust FILE...: WinVerifyTrust's answer for each FILE, a line
# "STATUS<tab>SIGNER<tab>FILE" each.
trust() {
    local report="$run/trust.txt" file names=()
    for file in "$@"; do names+=("$(winpath "$file")"); done
    rm -f "$report"
    timeout 120 wine "$probe" "$(winpath "$report")" "${names[@]}" >>"$logs/wine.log" 2>&1 || true
    wineserver -w
    cat "$report" 2>/dev/null || true
}
# untrusted: of trust's lines on the input, those of a file not signed by the signer.
untrusted() { awk -F '\t' -v signer="$signer_name" '$1 != "0x00000000" || $2 != signer'; }

# registry: Wine's whole registry as regedit exports it, in UTF-8.
registry() {
    local export="$run/registry.reg"
    rm -f "$export"
    wine regedit /E "$(winpath "$export")" >>"$logs/wine.log" 2>&1 && wineserver -w \
        && iconv -f UTF-16 -t UTF-8 "$export" | tr -d '\r'
}
# registry_of KEY: KEY (a full name) and the keys under it, the same way; a
# part is quicker to export than the whole.
registry_of() {
    local export="$run/registry-part.reg"
    rm -f "$export"
    wine regedit /E "$(winpath "$export")" "$1" >/dev/null 2>&1 || true
    wineserver -w
    [ ! -s "$export" ] || iconv -f UTF-16 -t UTF-8 "$export" | tr -d '\r'
}
registry_keys() { registry | grep '^\[' | sort; }
# registry_part KEY...: of regedit's export on the input, each KEY
# (HKEY_LOCAL_MACHINE\...) and the keys under it. Not reg's own output,
# which turns Chinese into "?".
registry_part() {
    KEYS="$(printf '%s\n' "$@")" awk '
        BEGIN { n = split(tolower(ENVIRON["KEYS"]), keys, "\n") }
        /^\[/ { on = 0; name = tolower(substr($0, 2, length($0) - 2))
                for (i = 1; i <= n; i++) if (name == keys[i] || index(name, keys[i] "\\") == 1) on = 1 }
        on'
}

# --- The install --------------------------------------------------------------
progdir="$WINEPREFIX/drive_c/Program Files/$package_name"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/激光计算器"
# What the Start menu holds: the programs' shortcuts and the notices' of
# what they bundle (bills-of-materials.sh opens it), no uninstaller's.
menu_entries=(峰值功率计算 光功率转换器 第三方许可声明)
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$package_name"
uninstall_entry="${uninstall_key/#HKLM/HKEY_LOCAL_MACHINE}"
# shortcuts: the Start menus', all users' and each user's.
shortcuts() {
    find "$WINEPREFIX/drive_c/ProgramData" "$WINEPREFIX/drive_c/users" -path '*/Start Menu/*' \
        -name '*.lnk' -printf '%P\n' 2>/dev/null | sort
}
installed_files() {
    (cd "$progdir" 2>/dev/null && find . -type f -print0 | sort -z | xargs -0 -r sha256sum) || true
}
# install_state: what an install changes: its files, shortcuts, entry in
# Apps & Features and the vendor's key.
install_state() {
    installed_files
    shortcuts
    registry | registry_part "$uninstall_entry" "HKEY_LOCAL_MACHINE\\Software\\$vendor"
}
# installed_version: as Apps & Features shows it.
installed_version() {
    { wine reg query "$uninstall_key" /v DisplayVersion 2>/dev/null || true; } \
        | awk '$1 == "DisplayVersion" { print $3 }' | tr -d '\r'
}
# install_silently INSTALLER LOG [SWITCH...]: with /S, until Wine is done
# with it; its exit code in $status.
install_silently() {
    status=0
    timeout 300 wine "$1" /S "${@:3}" >>"$2" 2>&1 || status=$?
    wineserver -w
}

# --- The deployment sheet -----------------------------------------------------
# The lines docs/windows.md gives an IT department, each task's under its
# "rem" line in the sheet's batch block.
sheet="$project_root/docs/windows.md"
sheet_lines() {
    awk -v task="rem $1" '/^```/ { block = !block; on = 0; next }
        block && /^rem / { on = ($0 == task); next }
        block && on' "$sheet"
}
# run_sheet TASK INSTALLER LOG: each line of TASK run as written by Wine's
# cmd as a batch file of its own, but for the installer's name, replaced by
# INSTALLER's path; $status is the first line's exit code, "missing" when the
# sheet has no such task; what cmd said in LOG and, the last line's, in
# $run/sheet-said.
run_sheet() {
    local lines line code first=1 batch="$run/sheet-line.cmd"
    lines="$(sheet_lines "$1")"
    status=missing
    [ -n "$lines" ] || return 0
    while IFS= read -r line; do
        if [[ $line =~ $package_name-[0-9.]+-win64\.exe ]]; then
            line="${line/"${BASH_REMATCH[0]}"/\"$(winpath "$2")\"}"
        fi
        echo "  sheet ($1): $line"
        printf '%s\r\n' "$line" >"$batch"
        code=0
        timeout 300 wine cmd /c "$(winpath "$batch")" >"$run/sheet-said" 2>&1 || code=$?
        wineserver -w
        tr -d '\r' <"$run/sheet-said" >>"$3"
        [ "$first" -eq 0 ] || status=$code
        first=0
    done <<<"$lines"
}

# --- The winget manifest ------------------------------------------------------
# manifest_field ProductCode|downgrade|DisplayName|Publisher|DisplayVersion|Custom [SCOPE]:
# a field of the installer manifest (Custom: a scope's switch).
manifest_field() {
    python3 - "$manifests"/*.installer.yaml "$@" <<'PYTHON'
import sys, yaml
manifest = yaml.safe_load(open(sys.argv[1], encoding="utf-8"))
field = sys.argv[2]
if field == "downgrade":
    print(next(c["InstallerReturnCode"] for c in manifest["ExpectedReturnCodes"] if c["ReturnResponse"] == "downgrade"))
elif field == "Custom":
    print(next(i["InstallerSwitches"]["Custom"] for i in manifest["Installers"] if i["Scope"] == sys.argv[3]))
elif field == "ProductCode":
    print(manifest["ProductCode"])
else:
    print(manifest["AppsAndFeaturesEntries"][0][field])
PYTHON
}

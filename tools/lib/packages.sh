# shellcheck shell=bash
# shellcheck disable=SC2034 # the names it sets are for the sourcing script
# Sourced by the scripts that install what they need (tools/setup.sh,
# tools/release/windows/build.sh, art/render.sh): what each part of the work
# needs, and how apt runs. What the programs need is written once, in
# debian/control and debian/tests/control; the lists here are the tools
# around them.
# shellcheck source=tools/lib/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/project.sh"

# The test command's checks beside the suite.
test_packages=(
    git                           # the formatting check lists the sources with it
    clang libclang-rt-dev         # fuzzers and sanitizers (the runtime of the default clang)
    clang-format shellcheck       # the formatting check
)
# The release command's Debian part: Debian's tools that build the packages
# from nothing and prove them, and the apt repository's.
debian_packages=(
    sbuild mmdebstrap uidmap      # the packages built in clean roots
    iproute2                      # ... whose loopback Debian 13's sbuild brings up with ip
    lintian piuparts autopkgtest  # ... and checked, installed, removed and purged there
    diffoscope-minimal            # what differs when a package is not reproducible
    file                          # what a cross-built program was built for
    apt-utils gnupg gpgv          # the apt repository indexed, signed and checked (Debian 13's apt has no gpgv)
)
# The release command's Windows part, on Debian 12: cross-built, signed and
# proved under Wine (fonts-wine: Wine's Tahoma and friends, a Windows
# program's default face there; openssl: the throwaway certificates;
# qt6-documentation-tools: qtattributionsscanner, which reads the notices of
# what Qt bundles; p7zip-full: unpacks an installer to compare and check its
# files; icoutils: the installer's resources; python3-yaml: the winget
# manifest's check).
windows_packages=(
    g++-mingw-w64-x86-64-posix nsis zip unzip osslsigncode openssl qt6-documentation-tools p7zip-full
    wine wine64 fonts-wine x11-utils
    python3 xvfb xdotool imagemagick
    icoutils python3-yaml
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# apt-get as root, never asking; waits up to ten minutes for another apt run
# (a desktop's automatic updates) to release dpkg's lock instead of failing.
apt_get() {
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# apt_get_quietly WHAT ARGUMENT...: its words shown only when it fails.
apt_get_quietly() {
    local said
    said=$(apt_get "${@:2}" 2>&1) || { echo "$said" >&2; fail "$1 failed"; }
}

need_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    apt_get_quietly "apt-get update" update -q
    apt_get_quietly "installing ${missing[*]}" install -y -q --no-install-recommends "${missing[@]}"
}

# control_field FILE FIELD [PACKAGE]: a field of debian/control's source
# stanza (or of PACKAGE's), or of every stanza of debian/tests/control, as
# one line.
control_field() {
    awk -v field="$2" -v package="${3:-}" '
        BEGIN { RS = ""; FS = "\n" }
        { wanted = package == "" ? (FILENAME ~ /tests/ || NR == 1) : 0
          for (i = 1; i <= NF; i++) if ($i == "Package: " package) wanted = 1
          if (!wanted) next
          for (i = 1; i <= NF; i++) {
              if ($i ~ /^#/) continue
              if (index($i, field ":") == 1) { on = 1; sub(/^[^:]*:/, "", $i) }
              else if ($i !~ /^[ \t]/) on = 0
              if (on) printf "%s ", $i
          }
          if (FILENAME ~ /tests/) printf ", " }' "$project_root/$1" \
        | tr -s ' \t' ' ' | sed 's/ *, */, /g; s/\(, \)\{2,\}/, /g; s/^[ ,]*//; s/[ ,]*$//'
}

# need_dependencies WHAT DEPENDS [PROFILE]: installs what a dependency line
# (alternatives, build profiles) leaves unmet.
need_dependencies() {
    local profile=()
    [ -z "${3:-}" ] || profile=(-P "$3")
    if command -v dpkg-checkbuilddeps >/dev/null \
        && dpkg-checkbuilddeps "${profile[@]}" -d "$2" -c "" "$project_root/debian/control" 2>/dev/null; then
        return 0
    fi
    echo "Installing $1"
    apt_get_quietly "apt-get update" update -q
    apt_get_quietly "installing $1" satisfy -y -q --no-install-recommends "${profile[@]}" "$2"
}

# The clean roots are made, and the packages built and tested in them, in
# user namespaces, which map the ids of a root's users to subordinate ids of
# the user who builds: a range is given to one who has none.
need_subordinate_ids() {
    local user first range file
    user=$(id -un)
    if ! grep -qs "^$user:" /etc/subuid || ! grep -qs "^$user:" /etc/subgid; then
        first=$({ cat /etc/subuid /etc/subgid 2>/dev/null || true; } \
            | awk -F: 'BEGIN { end = 100000 } $2 + $3 > end { end = $2 + $3 } END { print end }')
        range="$first-$((first + 65535))"
        echo "Giving $user the subordinate user and group ids $range (/etc/subuid, /etc/subgid)"
        $sudo usermod --add-subuids "$range" --add-subgids "$range" "$user"
    fi
    # Debian 12's unshare --map-auto, which autopkgtest runs, reads a name
    # as the number 0, so for root it takes the first line whoever's it is:
    # root's go first. The order means nothing to the other readers.
    [ "$user" = root ] || return 0
    for file in /etc/subuid /etc/subgid; do
        [ "$(head -n 1 "$file" | cut -d: -f1)" != root ] || continue
        echo "Putting root's subordinate ids first in $file, where unshare --map-auto looks for them"
        { grep '^root:' "$file"; grep -v '^root:' "$file"; } >"$file.new"
        chmod --reference="$file" "$file.new"
        mv "$file.new" "$file"
    done
}

need_decimal_comma_locale() {
    # Not grep -q: locale would be cut off mid-list, and pipefail take that
    # for a failure.
    locale -a 2>/dev/null | grep -i '^de_DE\.utf-\?8$' >/dev/null && return 0
    echo "Generating the de_DE.UTF-8 locale"
    $sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
}

# need_packages_for run|tests|debian|windows|release: what that part of the
# work needs (release: debian and windows).
need_packages_for() {
    local build
    build="build-essential, $(control_field debian/control Build-Depends)"
    case "$1" in
        run)
            need_dependencies "what building and running need" \
                "$build, $(control_field debian/control Recommends "$package_name")" nocheck
            return
            ;;
        tests | debian | windows | release) ;;
        *) fail "need_packages_for: no list '$1'" ;;
    esac
    # The tests' own package is the one they prove, never the machine's.
    need_dependencies "what building and testing need" \
        "$build, $(control_field debian/tests/control Depends | sed "s/\(^\|, \)$package_name, /\1/g")"
    need_decimal_comma_locale
    case "$1" in
        tests) need_packages "${test_packages[@]}" ;;
        debian)
            need_packages "${debian_packages[@]}"
            need_subordinate_ids
            ;;
        windows) need_packages "${windows_packages[@]}" ;;
        release)
            need_packages "${debian_packages[@]}" "${windows_packages[@]}"
            need_subordinate_ids
            ;;
    esac
}

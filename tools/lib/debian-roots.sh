# shellcheck shell=bash
# Sourced by the scripts that build and prove the Debian packages
# (tools/release/debian/, tools/release/arm64/, and the latter's scripts
# inside a root): clean roots of a Debian release, as tarballs that
# mmdebstrap makes from the machine's own Debian archive, cached under a name
# keyed by what they hold, and how the packages are built and run in them.
# shellcheck source=tools/lib/project.sh
. "$(dirname "${BASH_SOURCE[0]}")/project.sh"

debian_suite() {
    case "$1" in
        12) echo bookworm ;;
        13) echo trixie ;;
        *) fail "no Debian release '$1': ${debian_releases[*]}" ;;
    esac
}

# debian_archive_of SUITE: the URIs of this machine's own apt sources for
# SUITE, so a root is reached the way the machine is.
debian_archive_of() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v suite="$1" 'BEGIN { RS = ""; FS = "\n" } {
            deb = hit = 0; uri = ""
            for (i = 1; i <= NF; i++) {
                n = split($i, w, /[ \t]+/)
                if (w[1] == "Types:") for (j = 2; j <= n; j++) if (w[j] == "deb") deb = 1
                if (w[1] == "URIs:") uri = w[2]
                if (w[1] == "Suites:") for (j = 2; j <= n; j++) if (w[j] == suite) hit = 1
            }
            if (deb && hit && uri != "") print uri
        }' "$f"
    done
    awk -v suite="$1" '$1 == "deb" && $0 !~ /\[/ && $3 == suite { print $2 }' \
        /etc/apt/sources.list 2>/dev/null || true
}
debian_host_suite=$(sed -n "s/^VERSION_CODENAME=//p" /etc/os-release)
# debian_archive [-security]: the machine's archive, or its security archive.
debian_archive() {
    local uri
    uri=$(debian_archive_of "$debian_host_suite${1:-}" | head -n 1)
    echo "${uri:-http://deb.debian.org/debian${1:-}}"
}

# debian_root 12|13 buildd|minbase|standard: the root's tarball, made first
# if missing: buildd is what sbuild builds in (and installs the release's
# lintian in), minbase what piuparts and autopkgtest install into, standard
# what a standard Debian install holds (priority standard and above, with
# what they recommend: wget, no curl), where the upgrade proof runs
# docs/packaging.md's lines.
debian_root() {
    local debian=$1 name=$2 suite archive security variant=$2 options=() key
    suite=$(debian_suite "$1")
    archive=$(debian_archive) security=$(debian_archive -security)
    case "$2" in
        # The installer's standard task brings what its packages recommend.
        standard) options=(--aptopt='APT::Install-Recommends "true"') ;;
    esac
    key=$(printf '%s\n' "$suite" "$2" "$archive" "$security" "$(mmdebstrap --version)" "${options[@]}" \
        | sha256sum | cut -c1-12)
    cache_entry "debian$1-$2-*.tar.gz" "debian$1-$2-$key.tar.gz" make_debian_root \
        || fail "mmdebstrap could not make the Debian $1 root"
}
# make_debian_root PARTIAL: the root that debian_root, its caller, names.
make_debian_root() {
    echo "Making a clean Debian $debian root ($name) with mmdebstrap from $archive"
    mmdebstrap --quiet --mode=unshare --variant="$variant" "${options[@]}" "$suite" "$1" \
        "deb $archive $suite main" "deb $archive $suite-updates main" \
        "deb $security $suite-security main"
}

# Where a root is unpacked: on disk on every Debian system, where /tmp may be
# a tmpfs (Debian 13).
# shellcheck disable=SC2034 # read by the scripts that source this file
disk_parent=/var/tmp

# unpack_folder_in PARENT: a new folder on PARENT's filesystem for sbuild to
# unpack a root in (sbuild.conf); the caller removes it. sbuild's unshare
# mode builds as the user's subordinate ids: the folder must be theirs to
# enter, and so must the path to it (a private home, root's among them, is
# not).
unpack_folder_in() {
    local folder
    folder=$(mktemp -d -p "$1" "$package_name.XXXXXX")
    chmod 755 "$folder"
    echo "$folder"
}

# debian_sbuild [--host=ARCHITECTURE] [--nocheck] [--arch-all] RELEASE UNPACK BUILD_DIR DSC [SBUILD_OPTION...]:
# sbuild builds DSC into BUILD_DIR as Debian's build daemons do, in a fresh
# copy of the release's build root unpacked in UNPACK (unpack_folder_in), on
# all the processors it may use; its words on standard output. lintian and
# piuparts run only when the caller asks (sbuild.conf). Cross-built with the
# profiles cross and nocheck (the tests cannot run on the build machine);
# --nocheck: without the tests; --arch-all: the Architecture: all package
# alone, otherwise not built. The others carry the release's version
# suffix, in a binary-only changelog entry signed as the source's newest and
# dated a second after it, so a second build gives the same bytes; later,
# since Debian 13's sbuild writes the entry without binary-only=yes, and
# lintian then takes it for a release of its own that must be newer. The
# Architecture: all package, one for every release, keeps the source's
# version.
debian_sbuild() {
    local profiles=() host_option=() own_solver=() architectures=(--no-arch-all) binary_only=() buildd suite dated
    local changelog=$project_root/debian/changelog
    while :; do
        case "$1" in
            --arch-all) architectures=(--arch-all --no-arch-any) ;;
            --host=*) host_option=("$1") profiles=("--profiles=cross,nocheck") ;;
            --nocheck) ((${#host_option[@]})) || profiles=(--profiles=nocheck) ;;
            *) break ;;
        esac
        shift
    done
    # A caller that tests this function's status turns set -e off in it.
    buildd=$(debian_root "$1" buildd) && suite=$(debian_suite "$1") \
        && dated=$(dpkg-parsechangelog -l "$changelog" -STimestamp) || return
    [ "${architectures[0]}" = --arch-all ] || binary_only=(
        --append-to-version="$(debian_version_suffix "$1")" --binNMU-timestamp="$((dated + 1))"
        --maintainer="$(dpkg-parsechangelog -l "$changelog" -SMaintainer)")
    # sbuild resolves a cross build's dependencies with apt's own solver,
    # and copies the machine's into a root that lacks it (apt-utils has it):
    # in a root of another release it cannot start for want of the
    # machine's libapt-pkg, so there the root's own comes first.
    if ((${#host_option[@]})) && [ "$suite" != "$debian_host_suite" ]; then
        own_solver=(--chroot-setup-commands="apt-get update -q && apt-get install -y -q --no-install-recommends apt-utils")
    fi
    env SBUILD_CONFIG="$project_root/tools/release/debian/sbuild.conf" SBUILD_UNPACK_IN="$2" \
        ${profiles:+DEB_BUILD_OPTIONS=nocheck} \
        sbuild "${host_option[@]}" "${profiles[@]}" "${own_solver[@]}" --chroot-mode=unshare --chroot="$buildd" \
        --dist="$suite" --build-dir="$3" --jobs="$(nproc)" --nolog \
        "${architectures[@]}" "${binary_only[@]}" "${@:5}" "$4"
}

# in_debian_root TARBALL FOLDER STEP...: runs each STEP in turn in a fresh
# root unpacked from TARBALL, where FOLDER is /srv/work: a script's path in
# FOLDER, run with bash as root inside the root, or --outside=COMMAND, run
# by sh outside it, in the root's namespaces, with the root's path as $1.
# What the scripts leave in /srv/work/out comes back into FOLDER/out; the
# root is thrown away.
# mmdebstrap makes nothing here: it unpacks the tarball and gives the root
# its /dev, /proc and /sys inside a user namespace.
# shellcheck disable=SC2016 # a hook's $1 is the root, as mmdebstrap hands it over
in_debian_root() {
    local upload unpack copy_in move_in steps=() step run copy_out
    # The tarball goes in by mmdebstrap's upload, which reads it as the
    # caller: a user's subordinate ids, inside, cannot read a private cache.
    printf -v upload 'upload %q /root.tar.gz' "$1"
    unpack='zcat "$1/root.tar.gz" | tar -C "$1" --exclude="./dev/*" -x && rm "$1/root.tar.gz"'
    printf -v copy_in 'copy-in %q /srv' "$2"
    # Owned by the root's root, which a step's namespace of its own
    # (emulated_step) maps, as it maps no other id.
    printf -v move_in 'mv "$1"/srv/%q "$1/srv/work" && chown -R 0:0 "$1/srv/work"' "${2##*/}"
    for step in "${@:3}"; do
        case "$step" in
            --outside=*) run=${step#--outside=} ;;
            *) printf -v run 'chroot "$1" bash /srv/work/%q' "$step" ;;
        esac
        steps+=(--customize-hook="$run")
    done
    printf -v copy_out 'copy-out /srv/work/out %q' "$2"
    mkdir -p "$2/out"
    mmdebstrap --quiet --mode=unshare --variant=custom --skip=update,setup,cleanup \
        --setup-hook="$upload" --setup-hook="$unpack" --customize-hook="$copy_in" \
        --customize-hook="$move_in" "${steps[@]}" \
        --customize-hook="$copy_out" - /dev/null
}

# emulated_step SCRIPT INTERPRETER HANDLER: an in_debian_root step that runs
# SCRIPT in the root in a user namespace of its own, whose binfmt_misc
# instance (kernels 6.7 and later give one to every user namespace that
# mounts it) runs the root's programs for another architecture with
# INTERPRETER, a QEMU of the root, by HANDLER, the root's binfmt.d line for
# it. Registered with the F flag, the kernel opens the interpreter at once,
# so it serves inside the root too. The machine's own handlers stay as they
# are: mmdebstrap's hooks run in the machine's user namespace when it runs as
# root, so the step makes a namespace of its own whoever runs it.
emulated_step() {
    local name=${3##*/}
    name=${name%.conf}
    # shellcheck disable=SC2016 # $1 is the root, as mmdebstrap hands it to a hook
    printf -- '--outside=unshare --user --map-root-user --mount sh -c %s sh "$1"' "'
        mkdir \"\$1/srv/binfmt_misc\" && mount -t binfmt_misc binfmt_misc \"\$1/srv/binfmt_misc\" &&
        sed \"s|:[^:]*:[A-Z]*\\\$|:\$1$2:F|\" \"\$1$3\" >\"\$1/srv/binfmt_misc/register\" &&
        grep -qx \"flags: F\" \"\$1/srv/binfmt_misc/$name\" && chroot \"\$1\" bash /srv/work/$1'"
}

# qemu_aarch64 12|13: the QEMU that runs arm64 programs in a root of the
# release, as emulated_step takes it: its package, the emulator and the
# emulator's binfmt.d line there, on one line. Debian 12's is its static
# build; Debian 13's qemu-user keeps its binfmt.d lines in QEMU's own
# folder. The suite runs on 13 alone: Debian 12's QEMU 7.2 refuses the
# clone() with CLONE_PIDFD that the toolkit's QProcess makes.
qemu_aarch64() {
    case "$1" in
        12) echo qemu-user-static /usr/bin/qemu-aarch64-static /usr/lib/binfmt.d/qemu-aarch64.conf ;;
        13) echo qemu-user /usr/bin/qemu-aarch64 /usr/share/qemu/binfmt.d/qemu-aarch64.conf ;;
        *) fail "no QEMU for Debian release '$1': ${debian_releases[*]}" ;;
    esac
}

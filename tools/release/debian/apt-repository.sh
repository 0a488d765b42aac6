#!/usr/bin/env bash
# The release step for Linux: puts Debian packages into an apt repository
# folder, the one suite given, its indexes made by apt-ftparchive for every
# architecture among them, and signs the suite. The signing key is read
# from the setting APT_SIGNING_KEY (the armoured secret key, as a CI secret
# hands it over), imported into a keyring of the command's own that is
# removed when it ends; it is never written into the repository, a log or a
# command line. The suite is dated SOURCE_DATE_EPOCH where that is set,
# else now: apt takes a suite dated before the one it has for an old copy
# and keeps its index. Publishing the folder on a web server is the vendor's.
#
# As Debian's archive serves its own: each index also by its hash
# (Acquire-By-Hash, the by-hash folders), so an update running while the
# folder is replaced reads one release's index whole; Packages.xz beside
# Packages.gz; each source version's changelog where the suite's Changelogs
# field sends apt-get changelog. The newest laser-calculators-apt-source
# package also goes to the folder's top under a name that does not change,
# as users download it, with its keyring beside it, which users of the
# manual lines name in Signed-By; the suite must be signed by a key it
# holds. apt-ftparchive gives all this from a folder of packages; reprepro
# would too, but keeps a database of its own and refuses two files of one
# name, which one release's packages for two suites are.
#   APT_SIGNING_KEY=... [SOURCE_DATE_EPOCH=...] tools/release/debian/apt-repository.sh FOLDER SUITE PACKAGE.deb...
set -euo pipefail
# shellcheck source=tools/lib/signing-key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/signing-key.sh"
(($# >= 3)) || fail "usage: APT_SIGNING_KEY=... tools/release/debian/apt-repository.sh FOLDER SUITE PACKAGE.deb..."
folder=$(realpath -m "$1") suite=$2
shift 2
use_signing_key
apt_source="$package_name-apt-source"
# The address the apt-source package's source names.
address=$(sed -n 's/^URIs: *//p' "$project_root/debian/$package_name.sources.in" | sed "s|@VENDOR_WEB@|$(vendor_detail VENDOR_WEB)|")
[ -n "$address" ] || fail "debian/$package_name.sources.in names no URIs"

# Every version of a suite stays in its pool; apt installs the newest.
pool="pool/$suite/main"
mkdir -p "$folder/$pool"
cp "$@" "$folder/$pool/"
cd "$folder"
# Architecture: all packages go into every architecture's index.
architectures=$(for deb in "$pool"/*.deb; do dpkg-deb --field "$deb" Architecture; done | grep -vx all | sort -u)
[ -n "$architectures" ] || fail "no package of an architecture in $folder/$pool"
rm -rf "dists/$suite"
for architecture in $architectures; do
    index="dists/$suite/main/binary-$architecture"
    mkdir -p "$index"
    apt-ftparchive --arch "$architecture" packages "$pool" >"$index/Packages"
    gzip -9 -n -k "$index/Packages"
    xz -9 -k "$index/Packages"
done

# apt-get changelog asks for COMPONENT/INITIAL/SOURCE/SOURCE_VERSION (lib
# sources by four letters), from the package's Source and Version.
for deb in "$pool"/*.deb; do
    name=$(dpkg-deb --field "$deb" Package)
    source=$(dpkg-deb --field "$deb" Source)
    version=$(dpkg-deb --field "$deb" Version)
    case "$source" in *"("*) version=${source#*(} version=${version%)} ;; esac
    source=${source%% *}
    source=${source:-$name}
    initial=${source:0:1}
    [[ "$source" != lib* ]] || initial=${source:0:4}
    changelog="changelogs/main/$initial/$source/${source}_${version}_changelog"
    [ ! -f "$changelog" ] || continue
    mkdir -p "$(dirname "$changelog")"
    dpkg-deb --fsys-tarfile "$deb" | tar -x -O --wildcards "./usr/share/doc/$name/changelog*.gz" 2>/dev/null \
        | zcat >"$changelog.partial" 2>/dev/null || true
    if [ -s "$changelog.partial" ]; then mv "$changelog.partial" "$changelog"; else rm -f "$changelog.partial"; fi
done

origin=$(vendor_detail VENDOR_NAME)
dated=$(LC_ALL=C date -u -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" '+%a, %d %b %Y %H:%M:%S UTC')
apt-ftparchive \
    -o APT::FTPArchive::DoByHash=true \
    -o APT::FTPArchive::Release::Acquire-By-Hash=yes \
    -o APT::FTPArchive::Release::Date="$dated" \
    -o APT::FTPArchive::Release::Origin="$origin" \
    -o APT::FTPArchive::Release::Label="$package_name" \
    -o APT::FTPArchive::Release::Suite="$suite" \
    -o APT::FTPArchive::Release::Codename="$suite" \
    -o APT::FTPArchive::Release::Components=main \
    -o APT::FTPArchive::Release::Architectures="$(echo "$architectures" | tr '\n' ' ' | sed 's/ $//')" \
    release "dists/$suite" >"$GNUPGHOME/Release"
# apt-ftparchive has no setting for this field.
sed "/^MD5Sum:/i Changelogs: $address/changelogs/@CHANGEPATH@_changelog" "$GNUPGHOME/Release" >"dists/$suite/Release"
gpg --batch --quiet --yes --digest-algo SHA512 --clearsign -o "dists/$suite/InRelease" "dists/$suite/Release"
gpg --batch --quiet --yes --digest-algo SHA512 --armor --detach-sign -o "dists/$suite/Release.gpg" "dists/$suite/Release"

# The newest apt-source package of the folder's pools, by dpkg's order.
newest=""
for deb in pool/*/main/"${apt_source}"_*.deb; do
    [ -f "$deb" ] || continue
    if [ -z "$newest" ] || dpkg --compare-versions "$(dpkg-deb --field "$deb" Version)" gt "$(dpkg-deb --field "$newest" Version)"; then
        newest=$deb
    fi
done
if [ -n "$newest" ]; then
    cp "$newest" "$apt_source.deb"
    dpkg-deb --fsys-tarfile "$newest" \
        | tar -x -O "./usr/share/$apt_source/$package_name-archive-keyring.pgp" >"$package_name-archive-keyring.gpg"
else
    gpg --batch --quiet --export >"$package_name-archive-keyring.gpg"
fi
signer=$(signing_key_fingerprint)
held=$(keyring_fingerprints "$package_name-archive-keyring.gpg")
grep -qx "$signer" <<<"$held" || fail "$suite is signed by $signer, which the repository's keyring ($newest) does not hold"
echo "apt repository $folder: $suite for $(echo "$architectures" | tr '\n' ' ')signed by $signer; its keyring holds $(tr "\n" " " <<<"$held")"

#!/usr/bin/env bash
# Puts Debian packages into the pool of one suite of an apt repository
# folder, indexes each architecture among them with apt-ftparchive, and
# signs the suite with APT_SIGNING_KEY (never written into the repository, a
# log or a command line). Dated SOURCE_DATE_EPOCH, else now: apt keeps its
# index when handed a suite dated before the one it has. As Debian's archive
# serves its own: indexes also by hash, so an update while the folder is
# replaced reads one release's whole; Packages.xz beside Packages.gz;
# changelogs for apt-get changelog. The newest apt-source package also goes
# to the top under a name that does not change, its keyring beside it (the
# manual lines' Signed-By). Not reprepro: it keeps a database of its own and
# refuses two files of one name, as one release's two suites' packages are.
#   APT_SIGNING_KEY=... [SOURCE_DATE_EPOCH=...] tools/release/debian/apt-repository.sh FOLDER SUITE PACKAGE.deb...
set -euo pipefail
# shellcheck source=tools/lib/signing-key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/signing-key.sh"
(($# >= 3)) || fail "usage: APT_SIGNING_KEY=... tools/release/debian/apt-repository.sh FOLDER SUITE PACKAGE.deb..."
folder=$(realpath -m "$1") suite=$2
shift 2
use_signing_key
apt_source="$package_name-apt-source"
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
    -o APT::FTPArchive::Release::Architectures="$(paste -s -d ' ' <<<"$architectures")" \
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

#!/usr/bin/env bash
# The release step for Linux: puts Debian packages into an apt repository
# folder, the one suite given, its index made by apt-ftparchive for every
# architecture among them, and signs the suite. The signing key is read
# from the setting APT_SIGNING_KEY (the armoured secret key, as a CI secret
# hands it over), imported into a keyring of the command's own that is
# removed when it ends; it is never written into the repository, a log or a
# command line. The public key goes beside the suites as the keyring users
# name in Signed-By. The suite is dated SOURCE_DATE_EPOCH where that is set,
# else now: apt takes a suite dated before the one it has for an old copy
# and keeps its index. Publishing the folder on a web server is the vendor's.
#   APT_SIGNING_KEY=... [SOURCE_DATE_EPOCH=...] tools/release/debian/apt-repository.sh FOLDER SUITE PACKAGE.deb...
set -euo pipefail
# shellcheck source=tools/lib/signing-key.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/signing-key.sh"
(($# >= 3)) || fail "usage: APT_SIGNING_KEY=... tools/release/debian/apt-repository.sh FOLDER SUITE PACKAGE.deb..."
folder=$(realpath -m "$1") suite=$2
shift 2
use_signing_key

# Every version of a suite stays in its pool; apt installs the newest.
pool="pool/$suite/main"
mkdir -p "$folder/$pool"
cp "$@" "$folder/$pool/"
cd "$folder"
architectures=$(for deb in "$pool"/*.deb; do dpkg-deb --field "$deb" Architecture; done | sort -u)
rm -rf "dists/$suite"
for architecture in $architectures; do
    index="dists/$suite/main/binary-$architecture"
    mkdir -p "$index"
    apt-ftparchive --arch "$architecture" packages "$pool" >"$index/Packages"
    gzip -9 -n -k "$index/Packages"
done
origin=$(vendor_detail VENDOR_NAME)
dated=$(LC_ALL=C date -u -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" '+%a, %d %b %Y %H:%M:%S UTC')
apt-ftparchive \
    -o APT::FTPArchive::Release::Date="$dated" \
    -o APT::FTPArchive::Release::Origin="$origin" \
    -o APT::FTPArchive::Release::Label="laser-calculators" \
    -o APT::FTPArchive::Release::Suite="$suite" \
    -o APT::FTPArchive::Release::Codename="$suite" \
    -o APT::FTPArchive::Release::Components=main \
    -o APT::FTPArchive::Release::Architectures="$(echo "$architectures" | tr '\n' ' ' | sed 's/ $//')" \
    release "dists/$suite" >"$GNUPGHOME/Release"
mv "$GNUPGHOME/Release" "dists/$suite/Release"
gpg --batch --quiet --yes --digest-algo SHA512 --clearsign -o "dists/$suite/InRelease" "dists/$suite/Release"
gpg --batch --quiet --yes --digest-algo SHA512 --armor --detach-sign -o "dists/$suite/Release.gpg" "dists/$suite/Release"
gpg --batch --quiet --export >laser-calculators-archive-keyring.gpg
echo "apt repository $folder: $suite for $(echo "$architectures" | tr '\n' ' ')signed by $(signing_key_fingerprint)"

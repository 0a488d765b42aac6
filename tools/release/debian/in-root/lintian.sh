#!/usr/bin/env bash
# Run by tools/release/debian/package.sh in a fresh root of the Debian
# release the packages are built for, which holds that release's lintian:
# checks the source package and the .changes, with every package and the
# .buildinfo it lists, in /srv/work; any error or warning fails (lintian
# only reads the packages, so root may run it).
#   bash /srv/work/lintian.sh   (in the root, as its root)
set -euo pipefail
cd /srv/work
lintian --version
lintian --pedantic --display-info --fail-on error,warning --allow-root ./*.dsc ./*.changes

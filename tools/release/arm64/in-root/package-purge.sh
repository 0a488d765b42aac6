#!/usr/bin/env bash
# Run in the root package-install.sh prepared, after the programs were
# driven: purges the package, failing if any of it is left installed.
set -euo pipefail
# shellcheck source=tools/lib/project.sh
. /srv/work/tools/lib/project.sh
apt-get purge -y -q "$package_name"
if dpkg-query -W "$package_name" 2>/dev/null; then
    echo "$package_name is still installed"
    exit 1
fi
echo "$package_name purged"

#!/usr/bin/env bash
# Run by tools/release/bills-of-materials.sh in a clean Debian 13 root: each
# bill in /srv/work/bills validated strictly by python3-cyclonedx-lib, a
# verdict a line in /srv/work/out/verdicts.
set -euo pipefail
apt-get update -q
apt-get install -y -q --no-install-recommends python3-cyclonedx-lib python3-jsonschema python3-referencing
dpkg-query -W python3-cyclonedx-lib
python3 - /srv/work/bills /srv/work/out/verdicts <<'PYTHON'
import json, os, sys
from cyclonedx.schema import SchemaVersion
from cyclonedx.validation.json import JsonStrictValidator
failed = False
with open(sys.argv[2], "w") as verdicts:
    for name in sorted(os.listdir(sys.argv[1])):
        with open(os.path.join(sys.argv[1], name)) as f:
            text = f.read()
        version = SchemaVersion.from_version(json.loads(text)["specVersion"])
        error = JsonStrictValidator(version).validate_str(text)
        verdict = f"{name}: {'INVALID: ' + str(error) if error else 'valid'} (CycloneDX {version.to_version()}, strict)"
        print(verdict)
        verdicts.write(verdict + "\n")
        failed = failed or bool(error)
sys.exit(1 if failed else 0)
PYTHON

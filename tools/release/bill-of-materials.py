#!/usr/bin/env python3
"""Writes the CycloneDX bill of materials of one artefact of the release, and
checks one against what it describes.

  bill-of-materials.py windows ARTEFACT FOLDER OUT
      the Windows installer or zip ARTEFACT, whose files are in FOLDER (the
      unpacked zip, or the folder the installer installed): every file with
      its SHA-256, each program and library a component with its version
      and licence, the libraries Qt bundles its sub-components, all read
      from FOLDER's licences/components.json (tools/release/windows/notices.py)
  bill-of-materials.py debian DEB BUILDINFO RELEASE OUT
      a Debian binary package: the package, and the packages it depends on
      at the versions its .buildinfo says it was built and tested against
  bill-of-materials.py check-windows BOM FOLDER
      every program and library in FOLDER is a component of BOM by its
      SHA-256, every licence text it names is in FOLDER, and each version it
      claims of a program or library is the one in that file's version
      resource (or, for the GCC runtime, its compiler's ident); of the
      bundled libraries, those whose version is written in their DLL

The time in each is SOURCE_DATE_EPOCH's and the serial number is made from
the artefact's SHA-256, so the same artefact gives the same bytes.
"""
import datetime
import hashlib
import json
import os
import re
import subprocess
import sys
import uuid

CYCLONEDX_VERSION = "1.6"


def fail(message):
    sys.exit(f"bill-of-materials.py: {message}")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


def licences(expression):
    """CycloneDX's licence choice: an SPDX expression where it is one,
    otherwise the licence's name."""
    if re.fullmatch(r"[A-Za-z0-9.+-]+( (AND|OR|WITH) [A-Za-z0-9.+-]+)+", expression):
        return [{"expression": expression}]
    if re.fullmatch(r"[A-Za-z0-9.+-]+", expression) and not expression.startswith("LicenseRef-"):
        return [{"license": {"id": expression}}]
    return [{"license": {"name": expression}}]


def document(artefact, top, components, extra_properties=()):
    digest = sha256(artefact)
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH") or os.path.getmtime(artefact))
    top = dict(top, **{"bom-ref": "artefact", "hashes": [{"alg": "SHA-256", "content": digest}]})
    return {
        "bomFormat": "CycloneDX",
        "specVersion": CYCLONEDX_VERSION,
        "serialNumber": f"urn:uuid:{uuid.uuid5(uuid.NAMESPACE_URL, 'sha256:' + digest)}",
        "version": 1,
        "metadata": {
            "timestamp": datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
            "tools": [{"name": "bill-of-materials.py", "vendor": top.get("supplier", {}).get("name", "")}],
            "component": top,
            "properties": list(extra_properties),
        },
        "components": components,
        "dependencies": [{"ref": "artefact", "dependsOn": [c["bom-ref"] for c in components]}],
    }


def write(out, bom):
    with open(out, "w", encoding="utf-8") as f:
        json.dump(bom, f, ensure_ascii=False, indent=1, sort_keys=True)
        f.write("\n")


def windows(artefact, folder, out):
    with open(os.path.join(folder, "licences", "components.json"), encoding="utf-8") as f:
        shipped = json.load(f)
    vendor = next(e["supplier"] for e in shipped["files"] if e["licence"] == "LicenseRef-proprietary")
    recorded = {entry["file"]: entry for entry in shipped["files"]}
    if os.path.isfile(os.path.join(folder, "Uninstall.exe")):
        recorded["Uninstall.exe"] = dict(shipped["installer"], file="Uninstall.exe", supplier="NSIS", components=[])
    components = []
    for base, _, names in sorted(os.walk(folder)):
        for name in sorted(names):
            path = os.path.join(base, name)
            relative = os.path.relpath(path, folder).replace(os.sep, "/")
            entry = recorded.get(relative)
            component = {
                "bom-ref": f"file:{relative}",
                "type": "file",
                "name": relative,
                "hashes": [{"alg": "SHA-256", "content": sha256(path)}],
            }
            if entry:
                component.update({
                    "type": "application" if name.endswith(".exe") else "library",
                    "name": entry["name"],
                    "version": entry["version"],
                    "supplier": {"name": entry["supplier"]},
                    "licenses": licences(entry["licence"]),
                    "properties": [{"name": "file", "value": relative}]
                    + [{"name": "licence-text", "value": f"licences/{t}"} for t in entry["texts"]]
                    + ([{"name": "debian-package", "value": entry["package"]}] if entry.get("package") else []),
                })
                sub = []
                for bundled in entry["components"]:
                    part = {"bom-ref": f"file:{relative}#{bundled['id']}", "type": "library",
                            "name": bundled["name"], "licenses": licences(bundled["licence"]),
                            "properties": [{"name": "qt-source-path", "value": bundled["where"]}]
                            + [{"name": "licence-text", "value": f"licences/{t}"} for t in bundled["texts"]]}
                    if bundled["version"]:
                        part["version"] = bundled["version"]
                    if bundled["copyright"]:
                        part["copyright"] = bundled["copyright"]
                    sub.append(part)
                if sub:
                    component["components"] = sub
                if entry.get("qt"):
                    component["externalReferences"] = [{"type": "source-distribution",
                                                        "url": "qt-source/", "comment": "Corresponding Source"}]
            elif name.lower().endswith((".exe", ".dll")):
                fail(f"{relative} in {folder} has no component in licences/components.json")
            components.append(component)
    name = os.path.basename(artefact)
    top = {"type": "application", "name": name, "version": shipped["version"],
           "supplier": {"name": vendor}, "licenses": licences("LicenseRef-proprietary")}
    write(out, document(artefact, top, components, [{"name": "support-ends", "value": shipped["supportEnds"]}]))


def control(text):
    """The fields of a Debian control paragraph."""
    fields, last = {}, None
    for line in text.splitlines():
        if line[:1] in (" ", "\t") and last:
            fields[last] += "\n" + line.strip()
        elif ":" in line:
            last, value = line.split(":", 1)
            fields[last] = value.strip()
    return fields


def debian(deb, buildinfo, release, out):
    fields = control(subprocess.run(["dpkg-deb", "-f", deb], check=True, capture_output=True, text=True).stdout)
    with open(buildinfo, encoding="utf-8") as f:
        built = control(f.read())
    installed = dict(re.findall(r"([a-z0-9][a-z0-9.+-]*(?::[a-z0-9]+)?) \(= ([^)]+)\)",
                                built.get("Installed-Build-Depends", "")))
    arch = fields["Architecture"]
    # The packages built beside it, as the debug symbols depend on the programs.
    for name in built.get("Binary", "").split():
        installed.setdefault(name, built["Version"])
    depends = []
    for alternatives in filter(None, (d.strip() for d in fields.get("Depends", "").split(","))):
        for name in (a.strip().split(" ")[0] for a in alternatives.split("|")):
            version = installed.get(name) or installed.get(f"{name}:{arch}")
            if version:
                break
        if not version:
            fail(f"{deb}: {alternatives} is not among its .buildinfo's Installed-Build-Depends")
        depends.append({"bom-ref": f"pkg:deb/debian/{name}@{version}?arch={arch}", "type": "library",
                        "name": name, "version": version,
                        "purl": f"pkg:deb/debian/{name}@{version}?arch={arch}&distro=debian-{release}",
                        "properties": [{"name": "depends", "value": alternatives}]})
    top = {"type": "application", "name": fields["Package"], "version": fields["Version"],
           "purl": f"pkg:deb/debian/{fields['Package']}@{fields['Version']}?arch={arch}&distro=debian-{release}",
           "supplier": {"name": fields.get("Maintainer", "")}, "licenses": licences("LicenseRef-proprietary")}
    extra = [{"name": "built-from", "value": f"{built.get('Source', '')} {built.get('Version', '')}"},
             {"name": "buildinfo", "value": os.path.basename(buildinfo)}]
    write(out, document(deb, top, depends, extra))


def version_resource(path):
    """FileVersion in a PE file's version resource, if it has one."""
    words = subprocess.run(["strings", "-el", "-n", "3", path], check=True, capture_output=True, text=True).stdout
    found = re.search(r"^FileVersion\n(.*)$", words, re.M)
    return found.group(1) if found else None


def check_windows(bom_file, folder):
    with open(bom_file, encoding="utf-8") as f:
        bom = json.load(f)
    by_hash = {c["hashes"][0]["content"]: c for c in bom["components"]}
    problems, checked, unrecorded, pe = [], 0, [], 0
    for base, _, names in os.walk(folder):
        for name in names:
            if not name.lower().endswith((".exe", ".dll")):
                continue
            path = os.path.join(base, name)
            relative = os.path.relpath(path, folder)
            pe += 1
            component = by_hash.get(sha256(path))
            if not component:
                problems.append(f"{relative}: no component has its SHA-256")
                continue
            claimed = component.get("version", "")
            package = next((p["value"] for p in component.get("properties", []) if p["name"] == "debian-package"), "")
            with open(path, "rb") as f:
                data = f.read()
            if name.lower() == "uninstall.exe":
                pass  # NSIS writes no version resource into its uninstaller
            elif package.startswith("gcc-mingw"):
                # The compiler's ident, which the stripped runtime keeps in all but libstdc++.
                ident = re.search(rb"GCC: \(GNU\) ([0-9]+)", data)
                if not ident:
                    unrecorded.append(f"{component['name']} {claimed}")
                elif claimed.split(".")[0] != ident.group(1).decode():
                    problems.append(f"{relative}: claims GCC {claimed}, built by GCC {ident.group(1).decode()}")
                else:
                    checked += 1
            elif package.startswith("mingw-w64"):
                # Its version resource gives winpthreads' own version, not mingw-w64's.
                unrecorded.append(f"{component['name']} {claimed}")
            elif claimed:
                resource = version_resource(path)
                if resource is None or not resource.startswith(claimed):
                    problems.append(f"{relative}: claims {claimed}, its version resource says {resource}")
                else:
                    checked += 1
            for part in component.get("components", []):
                if "version" in part and re.fullmatch(r"[0-9]+(\.[0-9]+)+", part["version"]):
                    if part["version"].encode() in data:
                        checked += 1
                    else:
                        unrecorded.append(f"{part['name']} {part['version']}")
            for texts in [component] + component.get("components", []):
                for prop in texts.get("properties", []):
                    if prop["name"] == "licence-text" and not os.path.isfile(os.path.join(folder, prop["value"])):
                        problems.append(f"{relative}: its licence text {prop['value']} is not in {folder}")
    for problem in problems:
        print(f"FAIL: {problem}")
    print(f"{os.path.basename(bom_file)}: {pe} programs and libraries, each a component by its SHA-256; "
          f"{checked} versions found in the files; not written in them: {', '.join(sorted(set(unrecorded))) or 'none'}")
    sys.exit(1 if problems or pe == 0 else 0)


if __name__ == "__main__":
    commands = {"windows": (windows, 3), "debian": (debian, 4), "check-windows": (check_windows, 2)}
    if len(sys.argv) < 2 or sys.argv[1] not in commands or len(sys.argv) != commands[sys.argv[1]][1] + 2:
        fail("usage: windows ARTEFACT FOLDER OUT | debian DEB BUILDINFO RELEASE OUT | check-windows BOM FOLDER")
    commands[sys.argv[1]][0](*sys.argv[2:])

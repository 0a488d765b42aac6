#!/usr/bin/env python3
"""Checks a winget multi-file manifest against the rules winget-cli's
published schema (1.6.0) and its validator state, and against the installer
it names: the required fields, the value formats, no two installers of the
same type, architecture, locale and scope, one identity across the files,
and the SHA-256 and file name of the installer beside it. Prints one line a
fault and exits 1 when there is any.
  tools/release/windows/winget-check.py MANIFEST-FOLDER INSTALLER"""
import hashlib
import os
import re
import sys

import yaml

# The schema's patterns, written out here (the schema itself stays winget's).
IDENTIFIER = r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$'
VERSION = r'^[^\\/:\*\?"<>\|\x01-\x1f]+$'
LOCALE = r'^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$'
MANIFEST_VERSION = r'^(0|[1-9][0-9]{0,4})(\.(0|[1-9][0-9]{0,4})){2}$'
SHA256 = r'^[A-Fa-f0-9]{64}$'
URL = r'^([Hh][Tt][Tt][Pp][Ss]?)://.+$'
RESPONSES = {'packageInUse', 'packageInUseByApplication', 'installInProgress', 'fileInUse',
             'missingDependency', 'diskFull', 'insufficientMemory', 'invalidParameter', 'noNetwork',
             'contactSupport', 'rebootRequiredToFinish', 'rebootRequiredForInstall', 'rebootInitiated',
             'cancelledByUser', 'alreadyInstalled', 'downgrade', 'blockedByPolicy', 'systemNotSupported',
             'custom'}
INSTALLER_TYPES = {'msix', 'msi', 'appx', 'exe', 'zip', 'inno', 'nullsoft', 'wix', 'burn', 'pwa', 'portable'}
ARCHITECTURES = {'x86', 'x64', 'arm', 'arm64', 'neutral'}
SCOPES = {'user', 'machine'}
ELEVATION = {'elevationRequired', 'elevationProhibited', 'elevatesSelf'}
REQUIRED = {
    'version': ['PackageIdentifier', 'PackageVersion', 'DefaultLocale', 'ManifestType', 'ManifestVersion'],
    'installer': ['PackageIdentifier', 'PackageVersion', 'Installers', 'ManifestType', 'ManifestVersion'],
    'defaultLocale': ['PackageIdentifier', 'PackageVersion', 'PackageLocale', 'Publisher', 'PackageName',
                      'License', 'ShortDescription', 'ManifestType', 'ManifestVersion'],
}
# Lengths the schema bounds: (least, most).
LENGTHS = {'PackageIdentifier': (1, 128), 'PackageVersion': (1, 128), 'PackageLocale': (1, 20),
           'DefaultLocale': (1, 20), 'Publisher': (2, 256), 'PackageName': (2, 256),
           'License': (3, 512), 'ShortDescription': (3, 256), 'Moniker': (1, 40),
           'ProductCode': (1, 255), 'InstallerUrl': (1, 2048), 'PublisherUrl': (1, 2048),
           'Custom': (1, 2048), 'DisplayName': (1, 256), 'DisplayVersion': (1, 128)}

faults = []


def fault(where, what):
    faults.append(f'{where}: {what}')


def check_text(where, name, value, pattern=None):
    if not isinstance(value, str):
        fault(where, f'{name} is not a string')
        return
    least, most = LENGTHS.get(name, (1, 10000))
    if not least <= len(value) <= most:
        fault(where, f'{name} "{value}" is not {least} to {most} characters long')
    if pattern and not re.match(pattern, value):
        fault(where, f'{name} "{value}" does not match {pattern}')


def check_fields(where, manifest):
    formats = {'PackageIdentifier': IDENTIFIER, 'PackageVersion': VERSION, 'PackageLocale': LOCALE,
               'DefaultLocale': LOCALE, 'ManifestVersion': MANIFEST_VERSION, 'PublisherUrl': URL}
    for name, value in manifest.items():
        if name in formats or name in LENGTHS:
            check_text(where, name, value, formats.get(name))


def check_installer_manifest(where, manifest, installer):
    root_type = manifest.get('InstallerType')
    for entry in manifest.get('AppsAndFeaturesEntries', []):
        for name in ('DisplayName', 'Publisher', 'DisplayVersion', 'ProductCode'):
            if name in entry:
                check_text(where, name, entry[name])
    if 'ProductCode' in manifest:
        check_text(where, 'ProductCode', manifest['ProductCode'])
    for code in manifest.get('ExpectedReturnCodes', []):
        value = code.get('InstallerReturnCode')
        if not isinstance(value, int) or value == 0 or not -2147483648 <= value <= 4294967295:
            fault(where, f'InstallerReturnCode {value!r} is not a non-zero 32-bit integer')
        if code.get('ReturnResponse') not in RESPONSES:
            fault(where, f'ReturnResponse {code.get("ReturnResponse")!r} is none of winget\'s')
    installers = manifest.get('Installers') or []
    if not 1 <= len(installers) <= 1024:
        fault(where, 'Installers holds none, or more than 1024')
    seen = set()
    with open(installer, 'rb') as file:
        digest = hashlib.sha256(file.read()).hexdigest()
    for index, entry in enumerate(installers):
        at = f'{where}: Installers[{index}]'
        for name in ('Architecture', 'InstallerUrl', 'InstallerSha256'):
            if name not in entry:
                fault(at, f'no {name}')
        kind = entry.get('InstallerType', root_type)
        if kind not in INSTALLER_TYPES:
            fault(at, f'InstallerType {kind!r} is none of winget\'s')
        if entry.get('Architecture') not in ARCHITECTURES:
            fault(at, f'Architecture {entry.get("Architecture")!r} is none of winget\'s')
        if 'Scope' in entry and entry['Scope'] not in SCOPES:
            fault(at, f'Scope {entry["Scope"]!r} is neither user nor machine')
        if 'ElevationRequirement' in entry and entry['ElevationRequirement'] not in ELEVATION:
            fault(at, f'ElevationRequirement {entry["ElevationRequirement"]!r} is none of winget\'s')
        check_text(at, 'InstallerUrl', entry.get('InstallerUrl'), URL)
        check_text(at, 'InstallerSha256', entry.get('InstallerSha256'), SHA256)
        for value in (entry.get('InstallerSwitches') or {}).values():
            check_text(at, 'Custom', value)
        key = (kind, entry.get('Architecture'), entry.get('InstallerLocale'), entry.get('Scope'))
        if key in seen:
            fault(at, f'a second installer of type, architecture, locale and scope {key}')
        seen.add(key)
        if str(entry.get('InstallerSha256', '')).lower() != digest:
            fault(at, f'InstallerSha256 is not the SHA-256 of {os.path.basename(installer)} ({digest.upper()})')
        if not str(entry.get('InstallerUrl', '')).endswith('/' + os.path.basename(installer)):
            fault(at, f'InstallerUrl does not name {os.path.basename(installer)}')


def main(folder, installer):
    manifests = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), encoding='utf-8') as file:
            manifest = yaml.safe_load(file)
        if not isinstance(manifest, dict):
            fault(name, 'is not a YAML mapping')
            continue
        kind = manifest.get('ManifestType')
        if kind not in REQUIRED:
            fault(name, f'ManifestType {kind!r} is none of version, installer, defaultLocale')
            continue
        if kind in manifests:
            fault(name, f'a second {kind} manifest')
        manifests[kind] = (name, manifest)
        for field in REQUIRED[kind]:
            if field not in manifest or manifest[field] in (None, ''):
                fault(name, f'no {field}, which a {kind} manifest requires')
        check_fields(name, manifest)
        expected = {'version': f'{manifest.get("PackageIdentifier")}.yaml',
                    'installer': f'{manifest.get("PackageIdentifier")}.installer.yaml',
                    'defaultLocale': f'{manifest.get("PackageIdentifier")}.locale.{manifest.get("PackageLocale")}.yaml'}
        if name != expected[kind]:
            fault(name, f'a {kind} manifest is named {expected[kind]}')
        if kind == 'installer':
            check_installer_manifest(name, manifest, installer)
    for kind in REQUIRED:
        if kind not in manifests:
            fault(folder, f'no {kind} manifest')
    for field in ('PackageIdentifier', 'PackageVersion', 'ManifestVersion'):
        values = {manifest.get(field) for _, manifest in manifests.values()}
        if len(values) > 1:
            fault(folder, f'the files disagree on {field}: {sorted(map(str, values))}')
    if 'version' in manifests and 'defaultLocale' in manifests:
        if manifests['version'][1].get('DefaultLocale') != manifests['defaultLocale'][1].get('PackageLocale'):
            fault(folder, 'the default locale manifest is not of the version manifest\'s DefaultLocale')
    for line in faults:
        print(line)
    return 1 if faults else 0


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))

#!/usr/bin/env python3
"""Writes the licences folder of the Windows files: the notices of every
third-party component in each shipped program and library, the text of each
licence they name, and components.json, which the bills of materials are made
from (tools/release/bill-of-materials.py). Run by the install
(cmake/windows/Deploy.cmake) once everything is in place, so it sees exactly
what ships; fails on a program or library it cannot account for, and on a
component compiled in whose licence has no text to ship.

Nothing here is typed by hand about Qt: its components are Qt's own
attribution records (qt_attribution.json, read by qtattributionsscanner),
kept to those whose files each DLL was compiled from (the lists build.sh
records from Qt's build in the installed Qt's sources/ folder). The MinGW
runtime's and NSIS's terms are their Debian packages' copyright files.

  notices.py --root DIR --qt-prefix DIR --qt-source DIR --qt-version X.Y.Z
             --terms FILE --version X.Y.Z --support-ends YYYY-MM-DD
             --vendor NAME --own FILE... --runtime PATH...
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys

LICENCES = "licences"
HEADERS = (".h", ".hpp", ".hh")
SCANNER = "/usr/lib/qt6/libexec/qtattributionsscanner"
COMMON_LICENCES = "/usr/share/common-licenses"
# Qt's modules are the Qt Project's under LGPL-3.0-only among other terms;
# the release takes them under that one, whose text and GPL-3.0's it ships.
QT_LICENCE = "LGPL-3.0-only"
# The terms of the MinGW runtime and of NSIS's installer code as their
# packages' copyright files state them (SPDX's names for those words).
PACKAGE_LICENCES = {
    "gcc-mingw-w64-x86-64-posix-runtime": "GPL-3.0-or-later WITH GCC-exception-3.1",
    "mingw-w64-x86-64-dev": "MIT AND BSD-3-Clause",
    "nsis": "Zlib",
}
# Where the GCC runtime library exception begins and ends in gcc's copyright file.
EXCEPTION_FIRST = "GCC RUNTIME LIBRARY EXCEPTION"
EXCEPTION_LAST = "requirements of the license of GCC."


def fail(message):
    sys.exit(f"notices.py: {message}")


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    # As the install gives every other file, whatever the builder's umask.
    os.chmod(path, 0o644)


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def package_of(path):
    """The Debian package that installed PATH, and its version."""
    owner = run("dpkg-query", "-S", os.path.realpath(path)).split(":", 1)[0]
    version = run("dpkg-query", "-W", "-f=${Version}", owner)
    return owner, version


def attributions(source):
    """Qt's attribution records, their paths relative to the source."""
    found = json.loads(run(SCANNER, "--output-format", "json", "-s", os.path.join(source, "src")))
    for record in found:
        for key in ("Path", "LicenseFile", "CopyrightFile"):
            if record.get(key):
                record[key] = os.path.relpath(os.path.normpath(record[key]), source)
        named = re.split(r"[\s,]+", record.get("Files", "").strip())
        record["files"] = [os.path.normpath(os.path.join(record["Path"], name)) for name in named if name]
    return found


def compiled_from(record, sources):
    """Whether a DLL compiled from SOURCES holds what RECORD describes: a
    file it names, or for a folder, a file of it that is not a header (every
    DLL reads Qt Core's headers, which hold no third-party code)."""
    if record["files"]:
        return any(name in sources for name in record["files"])
    path = record["Path"]
    return path in sources or any(name.startswith(path + "/") and not name.endswith(HEADERS) for name in sources)


def qt_components(dll, sources, records, source):
    """The attribution records compiled into a Qt DLL. A library of Qt's
    third-party folder compiled in that no record describes fails: it would
    ship without its notice."""
    held = [record for record in records if compiled_from(record, sources)]
    bundled = {"/".join(name.split("/")[:3]) for name in sources
               if name.startswith("src/3rdparty/") and not name.endswith(HEADERS)}
    for library in sorted(bundled):
        if not any(r["Path"] == library or r["Path"].startswith(library + "/") for r in held):
            fail(f"{dll} is compiled from {library}, which no qt_attribution.json in Qt's source describes")
    components = []
    for record in sorted(held, key=lambda r: r["Id"]):
        expression = record.get("LicenseId", "").strip()
        text = None
        if record.get("LicenseFile"):
            text = os.path.join(source, record["LicenseFile"])
            if not os.path.isfile(text):
                fail(f"{dll}: {record['Name']}'s licence file {record['LicenseFile']} is not in Qt's source")
        elif expression:
            fail(f"{dll} holds {record['Name']} ({record['Id']}), whose licence {expression} has no text "
                 "that qtattributionsscanner finds in its qt_attribution.json: it cannot ship without it")
        copyright_text = record.get("Copyright", "").strip()
        if record.get("CopyrightFile"):
            copyright_text = read(os.path.join(source, record["CopyrightFile"])).strip()
        components.append({
            "id": record["Id"],
            "name": record["Name"],
            "version": record.get("Version", "").strip(),
            "licence": expression or "LicenseRef-public-domain",
            "licenceName": record.get("License", "").strip(),
            "copyright": copyright_text,
            "homepage": record.get("Homepage", "").strip(),
            "where": record["Path"],
            "text": text,
            "idTexts": id_texts(expression, text, source),
        })
    return components


def id_texts(expression, licence_file, source):
    """Texts of the licences an expression names by id, where Qt's source
    holds them: in Qt's LICENSES/ folder, or beside the component's own
    licence file (FreeType's docs/FTL.TXT)."""
    found = {}
    for name in re.findall(r"[A-Za-z0-9.+-]+", expression):
        if name.upper() in ("AND", "OR", "WITH"):
            continue
        folders = [os.path.join(source, "LICENSES")]
        if licence_file:
            folders += [os.path.dirname(licence_file), os.path.join(os.path.dirname(licence_file), "docs")]
        for folder in folders:
            for candidate in (f"{name}.txt", f"{name}.TXT"):
                if os.path.isfile(os.path.join(folder, candidate)):
                    found.setdefault(name, os.path.join(folder, candidate))
    return found


def exception_text(copyright_file):
    lines = read(copyright_file).splitlines()
    try:
        first = lines.index(EXCEPTION_FIRST)
        last = next(i for i in range(first, len(lines)) if lines[i].strip().endswith(EXCEPTION_LAST))
    except (ValueError, StopIteration):
        fail(f"{copyright_file} holds no GCC runtime library exception")
    return "\n".join(lines[first:last + 1]) + "\n"


def main():
    parser = argparse.ArgumentParser()
    for option in ("--root", "--qt-prefix", "--qt-source", "--qt-version", "--terms", "--version",
                   "--support-ends", "--vendor"):
        parser.add_argument(option, required=True)
    parser.add_argument("--own", nargs="+", required=True)
    parser.add_argument("--runtime", nargs="+", required=True)
    options = parser.parse_args()

    root = options.root
    out = os.path.join(root, LICENCES)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    os.chmod(out, 0o755)
    records = attributions(options.qt_source)
    runtime = {os.path.basename(path): path for path in options.runtime}
    makensis = shutil.which("makensis") or fail("makensis is missing")
    nsis_package, nsis_version = package_of(makensis)

    texts = {}  # file in licences/ -> its text

    def ship_text(name, text):
        texts[name] = text
        return name

    ship_text("LGPL-3.0-only.txt", read(os.path.join(COMMON_LICENCES, "LGPL-3")))
    ship_text("GPL-3.0-only.txt", read(os.path.join(COMMON_LICENCES, "GPL-3")))
    ship_text("LicenseRef-proprietary.txt", read(options.terms))
    licence_files = {"LGPL-3.0-only": ["LGPL-3.0-only.txt", "GPL-3.0-only.txt"],
                     "LicenseRef-proprietary": ["LicenseRef-proprietary.txt"]}

    files = []
    for folder, _, names in sorted(os.walk(root)):
        for name in sorted(names):
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            if relative.startswith(LICENCES + "/") or not name.lower().endswith((".exe", ".dll")):
                continue
            recorded = os.path.join(options.qt_prefix, "sources", name + ".txt")
            if name in options.own:
                entry = {"file": relative, "name": os.path.splitext(name)[0], "version": options.version,
                         "supplier": options.vendor, "licence": "LicenseRef-proprietary",
                         "texts": licence_files["LicenseRef-proprietary"], "components": []}
            elif os.path.isfile(recorded):
                sources = set(read(recorded).split())
                components = qt_components(name, sources, records, options.qt_source)
                for component in components:
                    component["texts"] = []
                    if component["text"]:
                        component["texts"].append(ship_text(f"qt-{component['id']}.txt", read(component["text"])))
                    for spdx, path in sorted(component["idTexts"].items()):
                        component["texts"].append(ship_text(f"{spdx}.txt", read(path)))
                    del component["text"], component["idTexts"]
                entry = {"file": relative, "name": os.path.splitext(name)[0], "version": options.qt_version, "qt": True,
                         "supplier": "The Qt Company and the Qt Project, in Debian's qt6-base source",
                         "licence": QT_LICENCE, "texts": licence_files[QT_LICENCE], "components": components}
            elif name in runtime:
                package, version = package_of(runtime[name])
                copyright_file = f"/usr/share/doc/{package}/copyright"
                shipped = [ship_text(f"{package}.copyright.txt", read(copyright_file))]
                if "GCC-exception-3.1" in PACKAGE_LICENCES[package]:
                    shipped += [ship_text("GCC-exception-3.1.txt", exception_text(copyright_file)),
                                "GPL-3.0-only.txt"]
                entry = {"file": relative, "name": os.path.splitext(name)[0], "version": version.split(":")[-1].split("-")[0],
                         "package": f"{package} {version}", "supplier": "Debian's MinGW-w64 cross-compiler",
                         "licence": PACKAGE_LICENCES[package], "texts": shipped, "components": []}
            else:
                fail(f"{relative} would ship with no notice: it is not one of the programs, nor a Qt library "
                     "built by tools/release/windows/build.sh, nor the MinGW runtime")
            files.append(entry)
    if not files:
        fail(f"no program or library under {root}")
    nsis_texts = [ship_text(f"{nsis_package}.copyright.txt", read(f"/usr/share/doc/{nsis_package}/copyright"))]
    installer_code = {"name": "NSIS", "version": nsis_version.split("-")[0], "package": f"{nsis_package} {nsis_version}",
                      "licence": PACKAGE_LICENCES[nsis_package], "texts": nsis_texts,
                      "where": "the installer and the Uninstall.exe it writes"}

    for name, text in texts.items():
        write(os.path.join(out, name), text)
    write(os.path.join(out, "components.json"),
          json.dumps({"version": options.version, "supportEnds": options.support_ends, "files": files,
                      "installer": installer_code}, ensure_ascii=False, indent=1, sort_keys=True) + "\n")
    write(os.path.join(out, "NOTICES.txt"), notices(options, files, installer_code))


def notices(options, files, installer_code):
    lines = [
        f"激光计算器 {options.version}：随附第三方组件的许可与版权声明",
        "",
        "本文件列出安装文件夹中每个程序和库所含的第三方组件、其版本、版权信息和许可证（SPDX 标识），",
        "各许可证全文在同一文件夹中。Qt 库按 LGPL-3.0 许可使用：您可以修改 Qt 部分、换用自行编译的",
        "Qt 库，并为调试此类修改而进行逆向工程，方法和 Qt 源代码的获取方式见下文。",
        f"本版本的支持期至 {options.support_ends}，之后不再提供修复。",
        "",
        "The third-party components in each program and library of laser-calculators "
        f"{options.version}, with their versions, copyright lines and licences (SPDX ids); each "
        "licence's text is in this folder. Supported until "
        f"{options.support_ends} (SECURITY.md).",
        "",
        "== Qt and your rights under the LGPL-3.0",
        "",
        f"Qt {options.qt_version} is used in these programs under the GNU Lesser General Public "
        "License version 3 (LGPL-3.0-only.txt, which adds to GPL-3.0-only.txt). Its libraries "
        "ship as separate DLLs beside the programs, which load them at run time.",
        "",
        f"{options.vendor}'s terms (LicenseRef-proprietary.txt) allow you to modify the Qt parts, "
        "to replace them with a build of your own, and to reverse engineer the programs for "
        "debugging such modifications.",
        "",
        "To replace the Qt DLLs: build Qt from its source (below) with the recipe beside it, "
        "or from a modified copy, and put your Qt6Core.dll, Qt6Gui.dll and Qt6Widgets.dll in "
        "place of the ones in bin\\, and your plugins in bin\\platforms\\, bin\\styles\\ and "
        "bin\\imageformats\\. The programs use only Qt's public interface of that version.",
        "",
        "The Corresponding Source of the Qt shipped here is Debian's qt6-base source package "
        f"{options.qt_version}, published beside these files in the release folder for as long "
        "as they are offered (windows/qt-source/: the .dsc, .orig.tar.xz and .debian.tar.xz, "
        "and qt-build-recipe.txt, the configure options, toolchain file and flags that built "
        "these DLLs; built again from them on Debian 12, they give the same bytes).",
        "",
    ]
    for entry in files:
        lines += [f"== {entry['file']}", "",
                  f"{entry['name']} {entry['version']}, {entry['licence']} ({', '.join(entry['texts'])})"]
        if entry.get("package"):
            lines.append(f"from the Debian package {entry['package']}")
        for component in entry["components"]:
            lines += ["", f"- {component['name']} {component['version']}".rstrip(),
                      f"  licence: {component['licence']}"
                      + (f" ({', '.join(component['texts'])})" if component["texts"] else ""),
                      f"  in Qt's source: {component['where']}"]
            lines += ["  " + line for line in component["copyright"].splitlines() if line.strip()]
        lines.append("")
    lines += ["== the installer and Uninstall.exe", "",
              f"{installer_code['name']} {installer_code['version']}, {installer_code['licence']} "
              f"({', '.join(installer_code['texts'])}), from the Debian package {installer_code['package']}", ""]
    return "\n".join(lines)


if __name__ == "__main__":
    main()

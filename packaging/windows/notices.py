#!/usr/bin/env python3
"""Writes THIRD-PARTY-NOTICES.txt of the Windows packages to standard output: every part of the
packages that is not Tumblet's own, under which licence it comes and where its source is found,
then the text of each of those licences, once.
    python3 packaging/windows/notices.py QT_PREFIX SOURCE_DIR

The parts of Qt come from the attribution files of Qt's source (cmake/qt-notices.py keeps them
in QT_PREFIX/notices/attributions). Each of them is either built into the DLLs that the packages
carry, as far as Qt's configuration summary says, or left out for a reason given below; one that
is neither stops the notices, so that a new Qt cannot bring code that they do not name."""
import json
import os
import sys

qt, source = sys.argv[1], sys.argv[2]
notices = os.path.join(qt, "notices")
attributions = os.path.join(notices, "attributions")
qt_version = open(os.path.join(qt, "qt6-base-source-version")).read().strip()
MINGW_COPYRIGHT = "/usr/share/doc/mingw-w64-common/copyright"
GCC_COPYRIGHT = "/usr/share/doc/gcc-mingw-w64-base/copyright"

# The parts of Qt's source that Qt Core, Qt GUI, Qt Widgets and the two plugins are built with,
# each with the lines of the configuration summary that its being built in depends on.
BUILT = {
    "unicode-character-database": [],
    "unicode-cldr": [],
    "siphash": [],
    "grayraster": [],
    "smooth-scaling-algorithm": [],
    "xserverhelper": [],
    "webgradients": [],
    "aglfn": [],  # Qt GUI's PDF writer
    "icc-sRGB-color-profile": [],  # the same
    "blake2": [("Using system libb2", "no")],
    "doubleconversion": [("DoubleConversion", "yes"), ("Using system DoubleConversion", "no")],
    "easing": [],
    "md4": [],
    "md5": [],
    "rfc6234": [],
    "sha1": [],
    "sha3_endian": [],
    "sha3_keccak": [],
    "tinycbor": [],
    "zlib": [("Using system zlib", "no")],
    "pcre2": [("PCRE2", "yes"), ("Using system PCRE2", "no")],
    "pcre2-sljit": [("PCRE2", "yes"), ("Using system PCRE2", "no")],
    "freetype": [("FreeType", "yes"), ("Using system FreeType", "no")],
    "freetype-zlib": [("FreeType", "yes"), ("Using system FreeType", "no")],
    "freetype-bdf": [("FreeType", "yes"), ("Using system FreeType", "no")],
    "freetype-pcf": [("FreeType", "yes"), ("Using system FreeType", "no")],
    "harfbuzz-ng": [("HarfBuzz", "yes"), ("Using system HarfBuzz", "no")],
    "libpng": [("PNG", "yes"), ("Using system libpng", "no")],
    "md4c": [("MarkdownReader", "yes"), ("Using system libmd4c", "no")],
}
# The parts that none of the shipped files contains.
LEFT_OUT = {
    "extra-cmake-modules": "build scripts",
    "kwin": "build scripts",
    "VulkanMemoryAllocator": "Vulkan, left out of the build",
    "opengl-headers": "OpenGL, left out of the build",
    "opengl-es2-headers": "OpenGL, left out of the build",
    "android-native-style": "Android",
    "android-gradle-wrapper": "Android",
    "forkfd": "Unix",
    "qeventdispatcher_cf": "macOS",
    "cocoa-platform-plugin": "macOS",
    "xcb-xinput": "X11",
    "vera_font": "WebAssembly",
    "dejayvu": "WebAssembly",
    "pixman": "ARM",
    "libjpeg": "the JPEG image plugin, which the packages do not carry",
    "libpsl": "Qt Network, left out of the build",
    "psl": "Qt Network, left out of the build",
    "libdbus-1-headers": "Qt D-Bus, left out of the build",
    "valgrind": "Qt Test, which the packages do not carry",
    "cycle": "Qt Test, which the packages do not carry",
    "linuxperf": "Qt Test, which the packages do not carry",
}
# Code or data that Qt builds in without an attribution file of its own, each with the line of the
# configuration summary that says whether it is there and why the packages must not carry it.
NOT_ATTRIBUTED = {
    "Built-in copy of the MIME database":
        "the freedesktop.org MIME database, under the GPL; cmake/build-qt-mingw.sh leaves it out",
}
# The same for every part whose id begins so: Vulkan's headers and registry files.
LEFT_OUT_BY_PREFIX = {
    "vulkan-": "Vulkan, left out of the build",
}


def summary():
    values = {}
    for line in open(os.path.join(notices, "config.summary"), encoding="utf-8"):
        label, dots, value = line.strip().rpartition(" ")
        label = label.rstrip(". ")
        if dots and label and label not in values:
            values[label] = value
    return values


def read(path):
    return open(path, encoding="utf-8", errors="replace").read().replace("\r\n", "\n").strip("\n")


def dep5_licence(path, licence):
    """The text of a licence in a Debian copyright file: the first "License:" field of that name
    with text under it."""
    lines = open(path, encoding="utf-8").read().split("\n")
    for index, line in enumerate(lines):
        if line.strip() != f"License: {licence}" or not lines[index + 1].startswith(" "):
            continue
        text = []
        for follow in lines[index + 1:]:
            if not follow.startswith((" ", "\t")):
                break
            text.append("" if follow.strip() == "." else follow[1:])
        return "\n".join(text).strip("\n")
    sys.exit(f"no text of {licence} in {path}")


def gcc_exception():
    text = read(GCC_COPYRIGHT)
    start = text.index("GCC RUNTIME LIBRARY EXCEPTION")
    end = text.index("requirements of the license of GCC.", start) + len("requirements of the license of GCC.")
    return text[start:end]


# The licence texts, each once; a component refers to them by number.
texts = []


def text_number(title, text):
    for number, (_, known) in enumerate(texts, 1):
        if known == text:
            return number
    texts.append((title, text))
    return len(texts)


def qt_components():
    config = summary()
    for label, why in NOT_ATTRIBUTED.items():
        if config.get(label) != "no":
            sys.exit(f"Qt's configuration summary says {label!r}: {config.get(label)}; it must say no ({why})")
    components = []
    seen = set()
    for folder, dirs, files in sorted(os.walk(attributions)):
        dirs.sort()
        if "qt_attribution.json" not in files:
            continue
        entries = json.loads(read(os.path.join(folder, "qt_attribution.json")), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            ident = entry["Id"]
            seen.add(ident)
            if ident in LEFT_OUT or any(ident.startswith(prefix) for prefix in LEFT_OUT_BY_PREFIX):
                continue
            if ident not in BUILT:
                sys.exit(f"{ident} ({os.path.relpath(folder, attributions)}): say whether Qt's DLLs hold it")
            if any(config.get(label) != value for label, value in BUILT[ident]):
                continue
            files = [entry["LicenseFile"]] if "LicenseFile" in entry else entry.get("LicenseFiles", [])
            licence = entry.get("LicenseId") or entry.get("License", "")
            numbers = []
            for name in files:
                numbers.append(text_number(f"{licence} ({entry['Name']})", read(os.path.normpath(os.path.join(folder, name)))))
            spdx = os.path.join(attributions, "LICENSES", f"{licence}.txt")
            if not numbers and os.path.isfile(spdx):
                numbers.append(text_number(licence, read(spdx)))
            if not numbers and entry.get("License") != "Public Domain":
                sys.exit(f"{ident}: no licence text")
            components.append((entry, licence, numbers))
    missing = sorted(set(BUILT) - seen)
    if missing:
        sys.exit("not in Qt's attribution files: " + ", ".join(missing))
    return components


def refs(numbers):
    return ", ".join(f"5.{n}" for n in numbers)


def indent(text, by="    "):
    return "\n".join(by + line if line else "" for line in text.split("\n"))


out = []
rule = "=" * 80


def section(title):
    out.append(f"\n{rule}\n{title}\n")


lgpl = text_number("GNU Lesser General Public License version 3 (LGPL-3.0-only)",
                   read(os.path.join(notices, "LGPL-3.0-only.txt")))
gpl = text_number("GNU General Public License version 3 (GPL-3.0-only)",
                  read(os.path.join(notices, "GPL-3.0-only.txt")))
components = qt_components()
gcc = text_number("GCC Runtime Library Exception 3.1", gcc_exception())
zpl = text_number("ZPL-2.1 (MinGW-w64 runtime)", dep5_licence(MINGW_COPYRIGHT, "ZPL-2.1"))
lucent = text_number("Lucent (MinGW-w64 gdtoa)", dep5_licence(MINGW_COPYRIGHT, "Lucent"))
expat = text_number("MIT (expat) (MinGW-w64 winpthreads)", dep5_licence(MINGW_COPYRIGHT, "expat"))
lockless = text_number("BSD-3-Clause (winpthreads' pthread.h, Lockless Inc.)",
                       dep5_licence(MINGW_COPYRIGHT, "BSD-3-clause-Lockless"))
regents = text_number("BSD-3-Clause (winpthreads' dll_math.c, the Regents of the University of California)",
                      dep5_licence(MINGW_COPYRIGHT, "BSD-3-clause"))
ofl = text_number("SIL Open Font License 1.1 (Liberation Sans)", read(os.path.join(source, "toolkit/fonts/LICENSE")))

out.append(f"""Third-party notices for Tumblet for Windows
===========================================

Besides Tumblet itself (see LICENSE.txt), this package holds:

1. Qt 6 (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms/qwindows.dll,
   styles/qwindowsvistastyle.dll), under the GNU Lesser General Public License
   version 3 (LGPL-3.0-only).
2. Code of others built into the Qt DLLs, each part under its own licence.
3. The runtime of the GNU compiler collection and of MinGW-w64, built into the programs.
4. The font Liberation Sans, built into tumblet.exe, under the SIL Open Font License 1.1.
5. The texts of the licences named in sections 1 to 4, each once.

Tumblet's licence conditions (LICENSE.txt) do not limit any of these parts: each of them comes
to you under its own licence alone, whatever those conditions say.""")

section("1. Qt")
out.append(f"""Qt is Copyright (C) The Qt Company Ltd. and other contributors. Tumblet uses it under the GNU
Lesser General Public License version 3 (text 5.{lgpl}); that licence consists of additional
permissions on top of the GNU General Public License version 3 (text 5.{gpl}).

The Qt DLLs of this package are built, unchanged, from Debian's source package qt6-base,
version {qt_version}, with the options in cmake/build-qt-mingw.sh of Tumblet's source. That
source package is found at

    https://snapshot.debian.org/package/qt6-base/{qt_version}/

and on any Debian system with "apt-get source qt6-base={qt_version}". Qt's own source is also at
https://download.qt.io/archive/qt/. Tumblet loads the Qt DLLs from its own folder: you may replace
them with your own build of the same version of Qt, and change and debug them as the LGPL allows.""")

section("2. Code of others built into the Qt DLLs")
out.append("The Qt DLLs contain the following code, each part under its own licence; the texts are in\nsection 5.")
for number, (entry, licence, numbers) in enumerate(components, 1):
    lines = [f"\n2.{number}. {entry['Name']}" + (f" {entry['Version']}" if entry.get("Version") else "")]
    if entry.get("QtUsage"):
        lines.append(indent("Use: " + " ".join(entry["QtUsage"].split())))
    if entry.get("Copyright"):
        lines.append(indent("Copyright:\n" + indent(entry["Copyright"].strip())))
    lines.append(indent(f"Licence: {entry.get('License') or licence}"
                        + (f" ({licence})" if entry.get("LicenseId") and entry.get("License") != licence else "")
                        + (f", text {refs(numbers)}" if numbers else "")))
    out.append("\n".join(lines))

section("3. The compiler's runtime")
out.append(f"""The programs are built with GCC from Debian's gcc-mingw-w64 packages, with MinGW-w64 from
Debian's mingw-w64 packages. Their source is found in Debian's source packages gcc-mingw-w64
and mingw-w64 (https://sources.debian.org/).

3.1. GCC's C++ library (libstdc++) and support library (libgcc)
    Copyright (C) Free Software Foundation, Inc.
    Licence: GNU General Public License version 3 (text 5.{gpl}) with the GCC Runtime
    Library Exception 3.1 (text 5.{gcc}), under which they impose no conditions on the programs.

3.2. The MinGW-w64 runtime (startup code and C library additions)
    Copyright (c) 2009-2016 the mingw-w64 project
    Licence: Zope Public License 2.1 (text 5.{zpl}); the startup code itself is in the public
    domain; the number conversions (gdtoa) are Copyright (C) 1997-2001 Lucent Technologies,
    text 5.{lucent}.

3.3. The POSIX threads library of MinGW-w64 (winpthreads)
    Copyright (c) 2011-2016 mingw-w64 project
    Licence: MIT (text 5.{expat}); its pthread.h is Copyright (c) 2010 Lockless Inc., under a
    BSD 3-clause licence (text 5.{lockless}); its dll_math.c is Copyright (c) 1992, 1993 The
    Regents of the University of California, under a BSD 3-clause licence (text 5.{regents});
    clock.c and nanosleep.c are in the public domain.""")

section("4. Liberation Sans")
out.append(f"""The windows' font, Liberation Sans, from Debian's fonts-liberation2, is built into tumblet.exe.
    Licence: SIL Open Font License 1.1 (text 5.{ofl})""")

section("5. Licence texts")
out.append("The licences of the parts above, each text once; the parts refer to them by number.")
for number, (title, text) in enumerate(texts, 1):
    out.append(f"\n{'-' * 80}\n5.{number}. {title}\n{'-' * 80}\n\n{text}")

print("\n".join(out))

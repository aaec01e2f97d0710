#!/usr/bin/env python3
"""Copies what the notices of a program that ships Qt take from Qt's source into DEST: every
qt_attribution.json of the source tree (outside its tests and examples), in the same folders,
with the licence files that each names, and Qt's LICENSES folder.
    python3 cmake/qt-notices.py QT_SOURCE DEST"""
import json
import os
import shutil
import sys

source, dest = sys.argv[1], sys.argv[2]
count = 0
for folder, dirs, files in os.walk(source):
    dirs[:] = sorted(d for d in dirs if d not in ("tests", "examples", ".git"))
    if "qt_attribution.json" not in files:
        continue
    relative = os.path.relpath(folder, source)
    path = os.path.join(folder, "qt_attribution.json")
    # Qt's files hold line breaks inside strings, which only a lenient reading accepts.
    entries = json.loads(open(path, encoding="utf-8").read(), strict=False)
    entries = entries if isinstance(entries, list) else [entries]
    names = ["qt_attribution.json"]
    for entry in entries:
        names += [entry["LicenseFile"]] if "LicenseFile" in entry else entry.get("LicenseFiles", [])
    for name in names:
        target = os.path.normpath(os.path.join(dest, relative, name))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.normpath(os.path.join(folder, name)), target)
    count += 1
shutil.copytree(os.path.join(source, "LICENSES"), os.path.join(dest, "LICENSES"), dirs_exist_ok=True)
if count == 0:
    sys.exit(f"no qt_attribution.json under {source}")
print(f"{count} attribution files copied to {dest}")

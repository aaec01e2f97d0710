#!/usr/bin/env python3
"""Checks the THIRD-PARTY-NOTICES.txt of a package against itself and against the DLLs beside it:
every part that it lists has a licence text (or is in the public domain), every text that a part
refers to is there, with words in it, and once; the sections are numbered without a gap; no JSON
escape is left; and the code that the DLLs show to hold is named.
    python3 packaging/windows/check-notices.py PACKAGE_FOLDER"""
import os
import re
import sys

folder = sys.argv[1]
notices = open(os.path.join(folder, "THIRD-PARTY-NOTICES.txt"), encoding="utf-8").read().replace("\r\n", "\n")
lines = notices.split("\n")
problems = []

# Code that leaves its mark in the DLLs, and the name under which the notices list it.
MARKS = [
    ("Qt6Core.dll", b"inflate 1.", "Data Compression Library (zlib)"),
    ("Qt6Core.dll", b"quantifier does not follow a repeatable item", "PCRE2"),
    ("Qt6Core.dll", b"sljit", "PCRE2 - Stack-less Just-In-Time Compiler"),
    ("Qt6Core.dll", b"Keccak", "Secure Hash Algorithm SHA-3 - Keccak"),
    ("Qt6Gui.dll", b"libpng version", "LibPNG"),
    ("Qt6Gui.dll", b"FreeType", "Freetype 2"),
    ("Qt6Gui.dll", b"harfbuzz", "HarfBuzz-NG"),
    ("Qt6Gui.dll", b"md4c", "MD4C"),
]
for dll, mark, name in MARKS:
    data = open(os.path.join(folder, dll), "rb").read()
    if mark in data and not re.search(rf"^2\.\d+\. {re.escape(name)}( \d\S*)?$", notices, re.M):
        problems.append(f"{dll} holds {mark.decode()!r}, but no part of section 2 is {name}")

# The sections: the headings after the rules, and the list at the top.
rule = "=" * 80
headings = [lines[i + 1] for i, line in enumerate(lines[:-1]) if line == rule]
numbers = [int(m.group(1)) for m in (re.match(r"(\d+)\. ", h) for h in headings) if m]
if not numbers or numbers != list(range(1, len(headings) + 1)):
    problems.append(f"sections numbered {numbers}, for {len(headings)} sections")
listed = [int(n) for n in re.findall(r"^(\d+)\. ", notices.split(rule)[0], re.M)]
if listed != numbers:
    problems.append(f"the list at the top numbers {listed}, the sections {numbers}")

# The licence texts: the headings 5.N between dashed lines, each with its text.
dash = "-" * 80
texts = {}
for i, line in enumerate(lines[:-2]):
    if line == dash and lines[i + 2] == dash and re.match(r"5\.\d+\. ", lines[i + 1]):
        number = int(lines[i + 1].split(".")[1])
        end = next((j for j in range(i + 3, len(lines)) if lines[j] == dash), len(lines))
        texts[number] = "\n".join(lines[i + 3:end]).strip()
if sorted(texts) != list(range(1, len(texts) + 1)):
    problems.append(f"licence texts numbered {sorted(texts)}")
for number, text in texts.items():
    if len(text.split()) < 20:
        problems.append(f"text 5.{number} is empty or nearly")
bodies = list(texts.values())
for number, text in texts.items():
    if bodies.count(text) > 1:
        problems.append(f"text 5.{number} is there more than once")

referred = {int(n) for n in re.findall(r"\b5\.(\d+)\b", notices.split(rule + "\n5. ")[0])}
for number in sorted(referred - set(texts)):
    problems.append(f"text 5.{number} is referred to but not there")
for number in sorted(set(texts) - referred):
    problems.append(f"text 5.{number} belongs to no part")

# Each part of section 2 names its licence and a text of it, unless it is in the public domain.
section2 = notices.split(rule + "\n2. ")[1].split(rule)[0] if rule + "\n2. " in notices else ""
parts = re.split(r"\n(?=2\.\d+\. )", section2)[1:]
if not parts:
    problems.append("section 2 lists no part")
for part in parts:
    name = part.split("\n")[0]
    licence = re.search(r"^    Licence: (.*)$", part, re.M)
    if not licence:
        problems.append(f"{name}: no licence")
    elif licence.group(1) != "Public Domain" and not re.search(r"text 5\.\d+", licence.group(1)):
        problems.append(f"{name}: no licence text ({licence.group(1)})")

for escape in ('\\"', "\\n", "\\u"):
    if escape in notices:
        problems.append(f"a JSON escape {escape} is left in the notices")

for problem in problems:
    print(problem)
print(f"{len(parts)} parts in section 2, {len(texts)} licence texts")
sys.exit(1 if problems else 0)

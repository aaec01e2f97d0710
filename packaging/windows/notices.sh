#!/bin/sh
# Writes THIRD-PARTY-NOTICES.txt of the Windows packages to standard output: the licences of the
# parts that the packages carry besides Tumblet itself, and where the source of each is found.
#   sh packaging/windows/notices.sh QT_PREFIX SOURCE_DIR
set -eu
qt=$1
source=$2
qt_version=$(cat "$qt/qt6-base-source-version")
rule() { printf '\n%s\n%s\n\n' "================================================================================" "$1"; }
# The name, copyright and licence lines of a part of Qt's qt_attribution.json.
attribution() {
    sed -n 's/^ *"\(Name\|Version\|License\|Copyright\)": *"\(.*\)",\{0,1\}$/\1: \2/p' "$1" | sed 's/\\n/\n    /g'
}

cat <<TEXT
Third-party notices for Tumblet for Windows
===========================================

Besides Tumblet itself (see LICENSE.txt), this package holds:

1. Qt 6 (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms/qwindows.dll,
   styles/qwindowsvistastyle.dll), under the GNU Lesser General Public License
   version 3 (LGPL-3.0-only), with the libraries built into those DLLs (section 2).
3. The runtime of the GNU compiler collection and of MinGW-w64, built into the programs.
4. The font Liberation Sans, built into tumblet.exe, under the SIL Open Font License 1.1.

TEXT

rule "1. Qt"
cat <<TEXT
Qt is Copyright (C) The Qt Company Ltd. and other contributors. Tumblet uses it under the GNU
Lesser General Public License version 3, whose text follows; that licence consists of additional
permissions on top of the GNU General Public License version 3, whose text follows it.

The Qt DLLs of this package are built, unchanged, from Debian's source package qt6-base,
version $qt_version, with the options in cmake/build-qt-mingw.sh of Tumblet's source. That
source package is found at

    https://snapshot.debian.org/package/qt6-base/$qt_version/

and on any Debian system with "apt-get source qt6-base=$qt_version". Qt's own source is also at
https://download.qt.io/archive/qt/. Tumblet loads the Qt DLLs from its own folder: you may replace
them with your own build of the same version of Qt.
TEXT
rule "GNU Lesser General Public License version 3"
cat "$qt/notices/LGPL-3.0-only.txt"
rule "GNU General Public License version 3"
cat "$qt/notices/GPL-3.0-only.txt"

rule "2. Libraries built into the Qt DLLs"
echo "Qt's DLLs contain the following libraries, each under its own licence, given below."
# The parts of Qt's source that Qt Core, Qt GUI and Qt Widgets are built with on Windows.
for part in double-conversion easing freetype harfbuzz-ng icc libpng md4 md4c md5 pcre2 rfc6234 sha1 sha3 \
    blake2 tinycbor zlib; do
    folder="$qt/notices/3rdparty/$part"
    [ -d "$folder" ] || continue
    printf '\n--- %s ---\n\n' "$part"
    [ -f "$folder/qt_attribution.json" ] && attribution "$folder/qt_attribution.json" && echo
    for text in "$folder"/LICENSE* "$folder"/COPYING* "$folder"/FTL.TXT; do
        [ -f "$text" ] && cat "$text" && echo
    done
done

rule "3. The compiler's runtime"
cat <<TEXT
The programs are built with GCC from Debian's gcc-mingw-w64 packages, whose C++ library
(libstdc++) and support library (libgcc) are built into them under the GCC Runtime Library
Exception: they impose no conditions on the programs. The startup code and the POSIX threads
library of MinGW-w64 (winpthreads) are built in as well. The source of all of them is found in
Debian's source packages gcc-mingw-w64 and mingw-w64 (https://sources.debian.org/). The licence of
winpthreads:

TEXT
cat <<'TEXT'
    Copyright (c) 2011-2016 mingw-w64 project

    Permission is hereby granted, free of charge, to any person obtaining a
    copy of this software and associated documentation files (the "Software"),
    to deal in the Software without restriction, including without limitation
    the rights to use, copy, modify, merge, publish, distribute, sublicense,
    and/or sell copies of the Software, and to permit persons to whom the
    Software is furnished to do so, subject to the following conditions:

    The above copyright notice and this permission notice shall be included in
    all copies or substantial portions of the Software.

    THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
    IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
    FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
    AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
    LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING
    FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER
    DEALINGS IN THE SOFTWARE.
TEXT

rule "4. Liberation Sans"
echo "The windows' font, Liberation Sans, from Debian's fonts-liberation2, is built into tumblet.exe."
echo
cat "$source/toolkit/fonts/LICENSE"

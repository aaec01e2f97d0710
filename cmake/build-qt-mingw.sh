#!/bin/sh
# Builds Qt for Windows (MinGW) from Debian's qt6-base source package into PREFIX, for the width
# that TOOLCHAIN (cmake/mingw-x86_64.cmake or cmake/mingw-i686.cmake) builds, once: a folder that
# already holds a finished build is kept as it is.
#   sh cmake/build-qt-mingw.sh PREFIX TOOLCHAIN
# The built-in copy of the freedesktop.org MIME database is left out: it comes under the GPL, and
# the programs need no MIME types on Windows (Windows' own file dialogs name the types there).
# The source is the version of qt6-base that the Linux build uses, so that its host tools (moc,
# uic, rcc) fit; that version is written to PREFIX/qt6-base-source-version for the notices.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
toolchain=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
[ -f "$prefix/.complete" ] && exit 0

version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work"
cd "$work"
apt-get source --download-only "qt6-base=$version" >/dev/null
dpkg-source -x qt6-base_*.dsc src >/dev/null
cmake -S src -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF -DFEATURE_mimetype_database=OFF \
    -DFEATURE_style_windows=ON -DFEATURE_style_windowsvista=ON
cmake --build build --parallel "${JOBS:-8}"
cmake --install build >/dev/null
# What the notices of a program that ships these DLLs take from the source: Qt's licences, the
# attribution files of the code that Qt takes from others, with their licence texts, and the
# configuration that says which of that code was built in.
mkdir -p "$prefix/notices"
for file in src/LICENSE* src/LICENSES/* build/config.summary; do
    [ -f "$file" ] && cp "$file" "$prefix/notices/"
done
python3 "$here/qt-notices.py" src "$prefix/notices/attributions"
echo "$version" >"$prefix/qt6-base-source-version"
touch "$prefix/.complete"
cd /
rm -rf "$work"

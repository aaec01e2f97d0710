#!/bin/sh
# Builds Qt for 64-bit Windows (MinGW) from Debian's qt6-base source package into $1, once:
# a folder that already holds a finished build is kept as it is.
set -eu
prefix=$1
toolchain=$(cd "$(dirname "$0")" && pwd)/mingw-x86_64.cmake
[ -f "$prefix/.complete" ] && exit 0

work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work"
cd "$work"
# The source of the Qt that the Linux build uses, so that its host tools (moc, uic, rcc) fit.
apt-get source --download-only qt6-base >/dev/null
dpkg-source -x qt6-base_*.dsc src >/dev/null
cmake -S src -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF
cmake --build build --parallel "${JOBS:-8}"
cmake --install build >/dev/null
touch "$prefix/.complete"
cd /
rm -rf "$work"

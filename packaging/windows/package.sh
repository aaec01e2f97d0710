#!/bin/sh
# Packs the Windows build in BUILD for one width: a portable zip and an NSIS installer, both in
# BUILD, from the same folder of files (BUILD/package/tumblet).
#   sh packaging/windows/package.sh BUILD QT_PREFIX WIDTH
# WIDTH is x86_64 or i686; QT_PREFIX the Qt that BUILD was built with (cmake/build-qt-mingw.sh).
# With a code-signing certificate, tumblet.exe, tumblet-cli.exe, the uninstaller and the installer
# are signed with Authenticode (packaging/windows/sign.sh, osslsigncode):
#   TUMBLET_SIGN_CERT           the certificate (PEM or DER; a PEM file may add the intermediates)
#   TUMBLET_SIGN_KEY            its private key
#   TUMBLET_SIGN_PASSWORD       the key's password, if any
#   TUMBLET_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp server, if any
# Without TUMBLET_SIGN_CERT nothing is signed.
set -eu
build=$(cd "$1" && pwd)
qt=$(cd "$2" && pwd)
width=$3
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
version=$(sed -n 's/^project(Tumblet VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")

stage="$build/package/tumblet"
rm -rf "$build/package"
mkdir -p "$stage/platforms" "$stage/styles"
cp "$build/app/tumblet.exe" "$build/cli/tumblet-cli.exe" "$stage/"
for library in Qt6Core Qt6Gui Qt6Widgets; do
    cp "$qt/bin/$library.dll" "$stage/"
done
# The platform plugin that Qt cannot run without, and the style of Windows 10 and 11's controls,
# without which Qt falls back to the classic look.
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# Without their symbol tables, which nothing on Windows reads.
find "$stage" -name '*.exe' -o -name '*.dll' | while read -r binary; do
    "$width-w64-mingw32-strip" --strip-unneeded "$binary"
done
# Signed once stripped: a signature covers the bytes as they ship.
sh "$here/sign.sh" "$stage/tumblet.exe" "$stage/tumblet-cli.exe"

# The texts with Windows' line ends, so that any editor shows them.
crlf() { sed 's/\r$//; s/$/\r/'; }
sed "s/@VERSION@/$version/" "$here/README-windows.txt" | crlf >"$stage/README.txt"
crlf <"$build/app/LICENSE-CONDITIONS" >"$stage/LICENSE.txt"
sh "$here/notices.sh" "$qt" "$source" | crlf >"$stage/THIRD-PARTY-NOTICES.txt"

zip_file="$build/tumblet-$version-windows-$width.zip"
rm -f "$zip_file"
(cd "$build/package" && zip -qr -X "$zip_file" tumblet)
echo "Zip: $zip_file"

setup="$build/tumblet-$version-windows-$width-setup.exe"
size=$(du -sk "$stage" | cut -f1)
# makensis signs the uninstaller itself, before it packs it (!uninstfinalize, NSIS 3.08 and later).
signing=""
[ -n "${TUMBLET_SIGN_CERT:-}" ] && signing="-DSIGN_SCRIPT=$here/sign.sh"
makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=$version" "-DWIDTH=$width" "-DSTAGE=$stage" \
    "-DICON=$build/app/tumblet.ico" "-DSIZE_KB=$size" "-DOUTFILE=$setup" ${signing:+"$signing"} "$here/tumblet.nsi"
sh "$here/sign.sh" "$setup"
echo "Installer: $setup"

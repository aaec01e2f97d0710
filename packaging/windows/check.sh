#!/bin/sh
# The Windows packages of one width, checked as a user meets them, under Wine on a virtual X
# display (Xvfb with the openbox window manager), in a Wine prefix of their own that starts empty:
# the installer run silently; the installed files, Start-menu shortcut and Uninstall key; the
# installer's and uninstaller's version record and icon; tumblet.exe started on Qt's real
# "windows" platform, its main window's caption and client size, and its exit code once the
# window is closed; tumblet-cli.exe locking and unlocking a file; the uninstaller, after which no
# file and no registry key of Tumblet is left; then the same start for the unpacked zip.
# Leaves a screenshot of each main window in BUILD.
#   sh packaging/windows/check.sh BUILD WIDTH      (after package.sh)
set -eu
build=$(cd "$1" && pwd)
width=$2
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
if [ -z "${TUMBLET_IN_XVFB:-}" ]; then
    export TUMBLET_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" "$@"
fi
version=$(sed -n 's/^project(Tumblet VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
setup="$build/tumblet-$version-windows-$width-setup.exe"
zip_file="$build/tumblet-$version-windows-$width.zip"
caption="Tumblet - Quick and Easy File Encrypter/Decrypter"

work="$build/check"
rm -rf "$work"
mkdir -p "$work"
# The real platform: nothing of the test suite's offscreen settings comes along.
unset QT_QPA_PLATFORM WINEQT_QPA_PLATFORM WINEPATH
# Without Wine's menu builder, which would copy the Start-menu shortcut into this machine's own
# desktop menus.
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
openbox --sm-disable >/dev/null 2>&1 &
WM=$!
wineboot -i >/dev/null 2>&1
wineserver -w
wineserver -p >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true; kill $WM 2>/dev/null || true' EXIT

failures=0
ok() { printf 'ok    %s\n' "$1"; }
fail() {
    printf 'FAIL  %s\n' "$1"
    failures=$((failures + 1))
}
check() { # what, command...
    what=$1
    shift
    if "$@" >"$work/last.log" 2>&1; then ok "$what"; else
        fail "$what"
        sed 's/^/      /' "$work/last.log"
    fi
}
win() { wine cmd /c "echo $1" 2>/dev/null | tr -d '\r'; }

"$width-w64-mingw32-g++-posix" -std=c++17 -O1 -municode -static -o "$work/windowcheck.exe" "$here/WindowCheck.cpp" \
    -lversion

# start_check PROGRAM SCREENSHOT: the main window on the real platform, then closed.
start_check() {
    rm -f "$work/go" "$work/start.log"
    wine "$work/windowcheck.exe" start "$1" "$caption" 366 152 "$(winepath -w "$work/go")" >"$work/start.log" 2>&1 &
    checker=$!
    for _ in $(seq 1 600); do
        grep -q "^shown\|^FAIL" "$work/start.log" 2>/dev/null && break
        sleep 0.1
    done
    sleep 1
    import -window root "$2" 2>/dev/null || true
    touch "$work/go"
    if wait $checker; then ok "started on the windows platform: $(tr -d '\r' <"$work/start.log" | tr '\n' ' ')"; else
        fail "start of $1"
        sed 's/^/      /' "$work/start.log"
    fi
}

# cli_check PROGRAM: a file locked and unlocked again.
cli_check() {
    head -c 100000 /dev/urandom >"$work/plain.bin"
    echo "123 456 789" >"$work/key.txt"
    rm -f "$work/locked.bin" "$work/unlocked.bin"
    check "tumblet-cli locks a file" wine "$1" --key-file "$work/key.txt" -o "$work/locked.bin" "$work/plain.bin"
    check "tumblet-cli unlocks it" wine "$1" --key-file "$work/key.txt" -o "$work/unlocked.bin" "$work/locked.bin"
    check "the unlocked file is the first" cmp "$work/plain.bin" "$work/unlocked.bin"
    check "the locked file differs" sh -c "! cmp -s '$work/plain.bin' '$work/locked.bin'"
}

# console_check PROGRAM: a name outside ASCII in a message, on a console of its own in code page 437
# (without a window) read back off the screen, shows as its characters, not as its UTF-8 bytes
# read in that code page ("\303\274" would be "├╝"). Wine reads the arguments in the locale's
# character set, hence UTF-8 for the calls that pass the name.
console_check() {
    [ -f "$work/console_screen.exe" ] || "$width-w64-mingw32-g++-posix" -std=c++17 -O1 -municode -static \
        -o "$work/console_screen.exe" "$source/tests/cli_windows_console_screen.cpp"
    echo "123 456 789" >"$work/key.txt"
    missing=$(LC_ALL=C.UTF-8 winepath -w "$work/nicht da $(printf '\303\274').bin")
    rm -f "$work/console.txt"
    LC_ALL=C.UTF-8 wine "$work/console_screen.exe" "$work/console.txt" "$work/key.txt" "$1" -o "$work/x.bin" \
        "$missing" >/dev/null 2>&1 || true
    # The screen's rows, which the console wraps at its width, as one line.
    check "tumblet-cli shows a name outside ASCII on a console" \
        sh -c 'tr -d "\n" <"$1" | grep -qF "tumblet-cli: Cannot Open File: $2 ("' - "$work/console.txt" "$missing"
}

echo "== the installer ($width)"
check "the installer runs silently" wine "$setup" /S
installed_w="$(win '%LOCALAPPDATA%')\\Programs\\Tumblet"
installed=$(winepath -u "$installed_w")
shortcut=$(winepath -u "$(win '%APPDATA%')\\Microsoft\\Windows\\Start Menu\\Programs\\Tumblet.lnk")
for file in tumblet.exe tumblet-cli.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt uninstall.exe; do
    check "installed: $file" test -f "$installed/$file"
done
check "the Start-menu shortcut" test -f "$shortcut"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tumblet'
wine reg query "$key" 2>/dev/null | tr -d '\r' >"$work/key.txt.reg" || true
value() { sed -n "s/^ *$1 *REG_[A-Z_]* *//p" "$work/key.txt.reg"; }
check "Uninstall key: DisplayName" test "$(value DisplayName)" = "Tumblet"
check "Uninstall key: DisplayVersion" test "$(value DisplayVersion)" = "$version"
check "Uninstall key: Publisher" test "$(value Publisher)" = "The Tumblet developers"
check "Uninstall key: DisplayIcon" test "$(value DisplayIcon)" = "$installed_w\\tumblet.exe,0"
check "Uninstall key: UninstallString" test "$(value UninstallString)" = "\"$installed_w\\uninstall.exe\""
check "Uninstall key: EstimatedSize" test -n "$(value EstimatedSize)"
check "installer and uninstaller: one version record and icon" \
    wine "$work/windowcheck.exe" resources "$(winepath -w "$setup")" "$installed_w\\uninstall.exe"
check "installer and tumblet.exe: one icon" \
    wine "$work/windowcheck.exe" icon "$(winepath -w "$setup")" "$installed_w\\tumblet.exe"
start_check "$installed_w\\tumblet.exe" "$build/tumblet-$width-installed.png"
cli_check "$installed_w\\tumblet-cli.exe"
console_check "$installed_w\\tumblet-cli.exe"

echo "== the uninstaller ($width)"
check "the uninstaller runs silently" wine "$installed_w\\uninstall.exe" /S
# The uninstaller runs on from a copy of itself in the temporary folder, after uninstall.exe has
# ended. It removes the files and folder first, then the shortcut, and the Uninstall key last:
# the checks wait until all three are gone (or 60 s have passed), never for its first step alone.
uninstalled() {
    [ ! -e "$installed" ] && [ ! -e "$shortcut" ] && ! wine reg query "$key" >/dev/null 2>&1
}
deadline=$(($(date +%s) + 60))
until uninstalled || [ "$(date +%s)" -ge "$deadline" ]; do
    sleep 0.2
done
check "no installation folder" test ! -e "$installed"
check "no Start-menu shortcut" test ! -e "$shortcut"
check "no Uninstall key" sh -c "! wine reg query '$key' >/dev/null 2>&1"
wineserver -k
wineserver -w
check "no file named after Tumblet in the prefix" test -z "$(find "$WINEPREFIX/drive_c" -iname '*tumblet*')"
check "no registry key or value of Tumblet" sh -c "! grep -i -B3 tumblet '$WINEPREFIX'/*.reg"
wineserver -p >/dev/null 2>&1

echo "== the zip ($width)"
rm -rf "$work/zip"
mkdir -p "$work/zip"
(cd "$work/zip" && unzip -q "$zip_file")
for file in tumblet.exe tumblet-cli.exe platforms/qwindows.dll styles/qwindowsvistastyle.dll README.txt LICENSE.txt \
    THIRD-PARTY-NOTICES.txt; do
    check "zip: $file" test -f "$work/zip/tumblet/$file"
done
check "the notices name Qt's source package and its version" \
    grep -q "qt6-base, *\$\|version $(dpkg-query -W -f='${source:Version}' qt6-base-dev)" \
    "$work/zip/tumblet/THIRD-PARTY-NOTICES.txt"
start_check "$(winepath -w "$work/zip/tumblet/tumblet.exe")" "$build/tumblet-$width-zip.png"
cli_check "$(winepath -w "$work/zip/tumblet/tumblet-cli.exe")"
console_check "$(winepath -w "$work/zip/tumblet/tumblet-cli.exe")"

if [ "$failures" -ne 0 ]; then
    echo "$failures of the checks failed"
    exit 1
fi
echo "All checks passed ($width)"

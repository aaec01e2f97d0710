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

# fails COMMAND...: succeeds where the command fails, for the checks that something is refused.
fails() { ! "$@"; }

# readme_check FOLDER: the user's README as package.sh makes it from
# packaging/windows/README-windows.txt, plain text with Windows' line ends, and nothing of the
# developer's README (Markdown, the build commands).
readme_check() {
    sed "s/@VERSION@/$version/; s/\r\$//; s/\$/\r/" "$here/README-windows.txt" >"$work/README.expected"
    check "README.txt is the user's README" cmp "$work/README.expected" "$1/README.txt"
    check "README.txt ends every line with CR LF" fails grep -qv "$(printf '\r')\$" "$1/README.txt"
    # shellcheck disable=SC2016 # the backquote is one of the characters looked for
    check "README.txt has no Markdown" fails grep -nE '`|\*\*|^#|\]\(|^```' "$1/README.txt"
    check "README.txt has no build commands" fails grep -nE '\./dev|apt-get|cmake|ctest' "$1/README.txt"
    check "README.txt shows tumblet-cli in cmd.exe" \
        grep -q '^ *echo 123 456 789| tumblet-cli -o letter.locked letter.txt' "$1/README.txt"
}

# pe_check FOLDER: the programs' PE headers say Windows 10 (system and subsystem 10.0), and the
# programs are large address aware (the 32-bit ones through the linker's option, the 64-bit ones
# always).
pe_check() {
    for program in tumblet.exe tumblet-cli.exe; do
        "$width-w64-mingw32-objdump" -p "$1/$program" >"$work/pe-$program.txt"
        for field in MajorSubsystemVersion:10 MinorSubsystemVersion:0 MajorOSystemVersion:10 MinorOSystemVersion:0; do
            check "$program: ${field%:*} ${field#*:}" \
                grep -qE "^${field%:*}[[:space:]]+${field#*:}\$" "$work/pe-$program.txt"
        done
        sed -n '/^Characteristics/,/^$/p' "$work/pe-$program.txt" >"$work/pe-characteristics.txt"
        check "$program: large address aware" grep -q 'large address aware' "$work/pe-characteristics.txt"
    done
}

# The Authenticode signatures, verified by osslsigncode against TUMBLET_SIGN_CAFILE (./dev's
# throw-away test certificate) or else against the system's trusted roots: the signature is there,
# the certificate chains, and the file's digest is the signed one.
verify_signature() {
    osslsigncode verify ${TUMBLET_SIGN_CAFILE:+-CAfile "$TUMBLET_SIGN_CAFILE"} -in "$1"
}
# signature_check FILE...
signature_check() {
    for file in "$@"; do
        check "signed: $(basename "$file")" verify_signature "$file"
    done
}
# signature_check_fails SIGNED: an unsigned program, and a copy of SIGNED with its middle byte
# inverted, fail the same verification, or it would prove nothing.
signature_check_fails() {
    check "an unsigned program fails the signature check" fails verify_signature "$work/windowcheck.exe"
    cp "$1" "$work/tampered.exe"
    offset=$(($(wc -c <"$work/tampered.exe") / 2))
    byte=$(od -An -tu1 -j "$offset" -N1 "$work/tampered.exe" | tr -d ' ')
    # shellcheck disable=SC2059 # the format is the byte's octal escape
    printf "\\$(printf '%03o' $((255 - byte)))" | dd of="$work/tampered.exe" bs=1 seek="$offset" conv=notrunc 2>/dev/null
    check "a copy with one byte changed differs" fails cmp -s "$1" "$work/tampered.exe"
    check "a signed program with one byte changed fails the signature check" fails verify_signature "$work/tampered.exe"
}

# readme_cli_check FOLDER: the README's first example for cmd.exe, run by cmd.exe with FOLDER in
# PATH, locks a file, and its second unlocks it again.
readme_cli_check() {
    rm -rf "$work/letters"
    mkdir -p "$work/letters"
    head -c 5000 /dev/urandom >"$work/letters/letter.txt"
    # FOLDER in PATH, as the README has it, through Wine's WINEPATH.
    (cd "$work/letters" && export WINEPATH="$(winepath -w "$1")" &&
        wine cmd /c "echo 123 456 789| tumblet-cli -o letter.locked letter.txt" &&
        wine cmd /c "echo 123 456 789| tumblet-cli -o letter-again.txt letter.locked") >"$work/letters.log" 2>&1 || true
    check "the README's cmd.exe line locks a file" test -s "$work/letters/letter.locked"
    check "the locked letter differs" fails cmp -s "$work/letters/letter.txt" "$work/letters/letter.locked"
    check "and unlocks it again" cmp "$work/letters/letter.txt" "$work/letters/letter-again.txt"
}

# shipped_check FOLDER [FILE...]: the README, PE headers, signatures and the README's cmd.exe line
# of the programs in FOLDER; the FILEs' signatures too.
shipped_check() {
    folder=$1
    shift
    readme_check "$folder"
    pe_check "$folder"
    signature_check "$folder/tumblet.exe" "$folder/tumblet-cli.exe" "$@"
    readme_cli_check "$folder"
}

# What the program leaves behind: the whole of HKCU and the file lists of %APPDATA% and
# %LOCALAPPDATA%, taken before and after a session in which both file dialogs are used and a run is
# made (windowcheck session). The registry as one "[key]|value" line a value (a long value's
# continued lines joined), so that a difference names its key. Nothing is ignored: in such a session
# Wine itself changes nothing of HKCU or of those folders, whatever program runs.
snapshot() { # NAME
    wine reg export HKCU "$(winepath -w "$work/$1.reg")" /y >/dev/null 2>&1
    iconv -f UTF-16LE -t UTF-8 "$work/$1.reg" | tr -d '\r' |
        awk '/^\[/ { key = $0; next } /^$/ { next }
            { line = line $0 } /\\$/ { sub(/\\$/, "", line); next } { print key "|" line; line = "" }' |
        sort >"$work/$1.hkcu"
    for folder in APPDATA LOCALAPPDATA; do
        (cd "$(winepath -u "$(win "%$folder%")")" && find . | sed "s|^|$folder |")
    done | sort >"$work/$1.files"
}
session_check() { # PROGRAM
    rm -rf "$work/session"
    mkdir -p "$work/session"
    head -c 100000 /dev/urandom >"$work/session/plain.bin"
    snapshot before
    wine "$work/windowcheck.exe" session "$1" "$caption" "$(winepath -w "$work/session/plain.bin")" \
        "$(winepath -w "$work/session/locked.bin")" "$(winepath -w "$work/session")" >"$work/session.log" 2>&1 &
    checker=$!
    # The open dialog, the save dialog, the done notice: a screenshot of each.
    for pause in 1 2 3; do
        for _ in $(seq 1 600); do
            grep -q "^pause $pause\|^FAIL" "$work/session.log" 2>/dev/null && break
            sleep 0.1
        done
        import -window root "$build/tumblet-$width-session-$pause.png" 2>/dev/null || true
        touch "$work/session/go.$pause"
    done
    if wait $checker; then ok "a run through both dialogs: $(tr -d '\r' <"$work/session.log" | grep -v '^wine:' | tr '\n' ' ')"; else
        fail "a run through both dialogs"
        sed 's/^/      /' "$work/session.log"
    fi
    check "the run locked the file" sh -c "test -s '$work/session/locked.bin' &&
        ! cmp -s '$work/session/plain.bin' '$work/session/locked.bin' &&
        test \$(wc -c <'$work/session/plain.bin') -eq \$(wc -c <'$work/session/locked.bin')"
    snapshot after
    check "no registry key or value left in HKCU" diff "$work/before.hkcu" "$work/after.hkcu"
    check "no file left in APPDATA or LOCALAPPDATA" diff "$work/before.files" "$work/after.files"
}

# An earlier version's traces in Qt's shared key: the values that Qt 6.4.2's file dialog wrote,
# beside one that is not Tumblet's. The uninstaller removes the first, keeps the other.
qt_dialog_key='HKCU\Software\QtProject\OrganizationDefaults\FileDialog'
seed_qt_dialog_values() {
    for value in lastVisited qtVersion viewMode; do
        case $value in
        lastVisited) data='file:///C:/users/Public/Documents' ;;
        qtVersion) data='6.4.2' ;;
        *) data='Detail' ;;
        esac
        wine reg add "$qt_dialog_key" /v "$value" /d "$data" /f >/dev/null 2>&1
    done
    wine reg add "$qt_dialog_key" /v history /t REG_MULTI_SZ /d 'file:///C:/users/Public' /f >/dev/null 2>&1
    wine reg add "$qt_dialog_key" /v sidebarWidth /t REG_DWORD /d 111 /f >/dev/null 2>&1
    wine reg add "$qt_dialog_key" /v someoneElse /d kept /f >/dev/null 2>&1
}
check_qt_dialog_values() {
    wine reg query "$qt_dialog_key" 2>/dev/null | tr -d '\r' >"$work/qt-dialog.reg" || true
    check "the uninstaller removes Qt's file dialog values of an earlier version" \
        sh -c "! grep -q 'lastVisited\|history\|qtVersion\|viewMode\|sidebarWidth' '$work/qt-dialog.reg'"
    check "the uninstaller keeps another value in Qt's key" grep -q someoneElse "$work/qt-dialog.reg"
}

# console_check PROGRAM: a name outside ASCII in a message, on a console of its own in code page 437
# (without a window) read back off the screen, shows as its characters, not as its UTF-8 bytes
# read in that code page ("\303\274" would be "├╝"). Wine reads the arguments in the locale's
# character set, hence UTF-8 for the calls that pass the name.
console_check() {
    [ -f "$work/console_screen.exe" ] || "$width-w64-mingw32-g++-posix" -std=c++17 -O1 -municode -static \
        -I"$source/engine/windows" -o "$work/console_screen.exe" "$source/tests/cli_windows_console_screen.cpp" \
        "$source/engine/windows/WindowsText.cpp"
    echo "123 456 789" >"$work/key.txt"
    missing=$(LC_ALL=C.UTF-8 winepath -w "$work/nicht da $(printf '\303\274').bin")
    rm -f "$work/console.txt"
    LC_ALL=C.UTF-8 wine "$work/console_screen.exe" "$work/console.txt" "$work/key.txt" "$1" -o "$work/x.bin" \
        "$missing" >/dev/null 2>&1 || true
    # The screen's rows, which the console wraps at its width, as one line.
    check "tumblet-cli shows a name outside ASCII on a console" \
        sh -c 'tr -d "\n" <"$1" | grep -qF "tumblet-cli: Cannot Open File: $2 ("' - "$work/console.txt" "$missing"
}

# The version of Windows that Wine shows the installer alone (by its file name), VERSION as
# winecfg names it (win7, win10), in the prefix of WINEPREFIX.
setup_windows_version() { # VERSION
    wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$(basename "$setup")" /v Version /d "$1" /f >/dev/null 2>&1
}
# exits_with CODE COMMAND...: the command ends with that exit code.
exits_with() {
    code=$1
    shift
    rc=0
    "$@" || rc=$?
    echo "exit code $rc"
    test "$rc" -eq "$code"
}
# windows_version_check: on Windows 7 the setup refuses (exit code 3) and installs nothing; then
# Windows 10 for the installer from here on (a new prefix of Wine 8 shows Windows 7).
windows_version_check() {
    setup_windows_version win7
    check "the setup refuses on Windows 7" exits_with 3 wine "$setup" /S
    check "and installs nothing there" test ! -e "$(winepath -u "$(win '%LOCALAPPDATA%')\\Programs\\Tumblet")"
    setup_windows_version win10
}

# win32_check: the 64-bit setup in a 32-bit prefix of its own, shown Windows 10, refuses (exit code
# 2) and installs nothing.
win32_check() {
    [ "$width" = x86_64 ] || return 0
    if ! (export WINEPREFIX="$work/wine32" WINEARCH=win32 && wineboot -i >/dev/null 2>&1 && wineserver -w); then
        echo "skip  the 64-bit setup on 32-bit Windows: no 32-bit Wine prefix could be made"
        return 0
    fi
    (
        export WINEPREFIX="$work/wine32"
        failures=0
        setup_windows_version win10
        check "the 64-bit setup refuses on 32-bit Windows" exits_with 2 wine "$setup" /S
        check "and installs nothing there" \
            test ! -e "$(winepath -u "$(win '%LOCALAPPDATA%')\\Programs\\Tumblet")"
        wineserver -k 2>/dev/null || true
        wineserver -w
        exit "$failures"
    ) || failures=$((failures + $?))
}

# installed_state FOLDER: each file's name, size, time and checksum.
installed_state() {
    (cd "$1" && find . -type f -printf '%p %s %T@ ' -exec md5sum {} \; | sort)
}
# running_check: while the installed tumblet.exe shows its window, the setup refuses (exit code 4)
# and changes no file of the installation.
running_check() {
    installed_state "$installed" >"$work/running-before.txt"
    rm -f "$work/go" "$work/start.log"
    wine "$work/windowcheck.exe" start "$installed_w\\tumblet.exe" "$caption" 366 152 "$(winepath -w "$work/go")" \
        >"$work/start.log" 2>&1 &
    checker=$!
    for _ in $(seq 1 600); do
        grep -q "^shown\|^FAIL" "$work/start.log" 2>/dev/null && break
        sleep 0.1
    done
    check "tumblet.exe runs" grep -q "^shown" "$work/start.log"
    check "the setup refuses while tumblet.exe runs" exits_with 4 wine "$setup" /S
    installed_state "$installed" >"$work/running-after.txt"
    check "and changes no file" diff "$work/running-before.txt" "$work/running-after.txt"
    touch "$work/go"
    wait $checker || true
}

# uninstall_entries: the Uninstall keys of HKCU named Tumblet, one line each with InstallLocation.
uninstall_entries() {
    wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
        grep -i "InstallLocation" | grep -ic "tumblet"
}
# second_install_check: installed again into another folder, the setup removes the first copy and
# leaves one Uninstall entry, for the new folder; then again into the first folder, which removes
# the other.
second_install_check() {
    other_w='C:\TumbletElsewhere'
    other=$(winepath -u "$other_w")
    check "a second installation into another folder" wine "$setup" /S "/D=$other_w"
    check "installed there: tumblet.exe" test -f "$other/tumblet.exe"
    check "installed there: uninstall.exe" test -f "$other/uninstall.exe"
    check "no first copy left" test ! -e "$installed"
    check "one Uninstall entry" test "$(uninstall_entries)" = 1
    wine reg query "$key" /v InstallLocation 2>/dev/null | tr -d '\r' >"$work/location.reg" || true
    check "the Uninstall entry is the new folder's" grep -qF "$other_w" "$work/location.reg"
    check "installed again into the first folder" wine "$setup" /S "/D=$installed_w"
    check "installed: tumblet.exe" test -f "$installed/tumblet.exe"
    check "no copy left in the other folder" test ! -e "$other"
    check "one Uninstall entry" test "$(uninstall_entries)" = 1
}
# forget_setup_windows_version: the installer's Windows version setting goes again, for the check
# that no key of Tumblet stays in the registry.
forget_setup_windows_version() {
    wine reg delete "HKCU\\Software\\Wine\\AppDefaults\\$(basename "$setup")" /f >/dev/null 2>&1
}

# temp_check: the uninstaller's copy of itself in %TEMP% (~nsuN.tmp) is gone soon after it ends
# (or after 30 s).
temp_check() {
    temp=$(winepath -u "$(win '%TEMP%')")
    deadline=$(($(date +%s) + 30))
    until [ -z "$(find "$temp" -maxdepth 1 -iname '~nsu*.tmp')" ] || [ "$(date +%s)" -ge "$deadline" ]; do
        sleep 0.2
    done
    check "the temporary folder exists" test -d "$temp"
    check "no ~nsu*.tmp left in %TEMP%" test -z "$(find "$temp" -maxdepth 1 -iname '~nsu*.tmp')"
}

echo "== the installer ($width)"
windows_version_check
win32_check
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
shipped_check "$installed" "$installed/uninstall.exe" "$setup"
signature_check_fails "$installed/tumblet.exe"
session_check "$installed_w\\tumblet.exe"
console_check "$installed_w\\tumblet-cli.exe"
running_check
second_install_check
forget_setup_windows_version

echo "== the uninstaller ($width)"
seed_qt_dialog_values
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
check_qt_dialog_values
temp_check
wineserver -k
wineserver -w
check "no file named after Tumblet in the prefix" test -z "$(find "$WINEPREFIX/drive_c" -iname '*tumblet*')"
check "no registry key or value of Tumblet" sh -c "! grep -i -B3 tumblet '$WINEPREFIX'/*.reg"
wineserver -p >/dev/null 2>&1

# notices_check FOLDER: the notices of the package in FOLDER give a licence text for every part
# that they list and for the code that the DLLs show to hold (packaging/windows/check-notices.py),
# and LICENSE.txt leaves those parts to their own licences.
notices_check() {
    check "the notices give every part's licence text" python3 "$here/check-notices.py" "$1"
    check "LICENSE.txt does not limit the parts under their own licences" \
        sh -c "tr -d '\r' <'$1/LICENSE.txt' | tr '\n' ' ' | grep -q 'THIRD-PARTY-NOTICES.txt, are not limited by these'"
}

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
shipped_check "$work/zip/tumblet"
console_check "$(winepath -w "$work/zip/tumblet/tumblet-cli.exe")"
notices_check "$work/zip/tumblet"

if [ "$failures" -ne 0 ]; then
    echo "$failures of the checks failed"
    exit 1
fi
echo "All checks passed ($width)"

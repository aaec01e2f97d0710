#!/bin/sh
# The windows on a real X11 desktop, checked by hand (not part of the suite, which runs headless):
# what the window manager is told about title bars, icons and icon names, where the windows land,
# measured with their frames, and the progress window of a long run (on a disk slowed by a helper
# program). Needs xvfb, openbox, xdotool and x11-utils (and imagemagick for the screenshots). Run
# from the source tree after a build:
#   tests/desktop_check.sh [build folder]     screenshots go to the build folder
set -eu
BUILD=$(cd "${1:-build}" && pwd)
if [ -z "${TUMBLET_IN_XVFB:-}" ]; then
    export TUMBLET_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$BUILD"
fi

failures=0
check() { # what, expected, actual
    if [ "$2" = "$3" ]; then
        echo "ok    $1: $3"
    else
        echo "FAIL  $1: expected $2, got $3"
        failures=$((failures + 1))
    fi
}
prop() { xprop -id "$1" "$2" | sed 's/^[^=]*= *//'; }
# The outer top-left corner: the client's position less the frame's left and top extents.
outer() {
    set -- "$1" $(prop "$1" _NET_FRAME_EXTENTS | tr -d ,)
    x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $4}')
    echo "$((x - $2)),$((y - $4))"
}
# Where a window of this client size and frame goes: centred, with 1/share of the free height above.
placed() { # window, share
    set -- "$1" "$2" $(prop "$1" _NET_FRAME_EXTENTS | tr -d ,)
    w=$(xwininfo -id "$1" | awk '/Width/ {print $2}')
    h=$(xwininfo -id "$1" | awk '/Height/ {print $2}')
    echo "$(((1024 - (w + $3 + $4)) / 2)),$(((768 - (h + $5 + $6)) / $2))"
}
window() { # title
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        id=$(xdotool search --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.3
    done
}

openbox --sm-disable >/dev/null 2>&1 &
sleep 1
cd "$(mktemp -d)"
echo "a" >a.txt
"$BUILD/app/tumblet" >/dev/null 2>&1 &
APP=$!
trap 'kill $APP 2>/dev/null || true' EXIT

MAIN=$(window "Quick and Easy")
sleep 0.5
check "main window: Motif hints (move, minimize, close; border, title, menu, minimize)" \
    "0x3, 0x2c, 0x3a, 0x0, 0x0" "$(prop "$MAIN" _MOTIF_WM_HINTS)"
check "main window: icon name" '"Tumblet"' "$(prop "$MAIN" _NET_WM_ICON_NAME)"
check "main window: ICCCM icon name" '"Tumblet"' "$(prop "$MAIN" WM_ICON_NAME)"
check "main window: outer corner" "191,106" "$(outer "$MAIN")"
import -window root "$BUILD/desktop-main.png"

xdotool key --window "$MAIN" alt+h && sleep 0.3 && xdotool key a
ABOUT=$(window "About Tumblet")
sleep 0.5
check "about box: Motif hints (move, close; border, title, menu)" "0x3, 0x24, 0x1a, 0x0, 0x0" \
    "$(prop "$ABOUT" _MOTIF_WM_HINTS)"
check "about box: no icon of its own" "_NET_WM_ICON:  not found." "$(xprop -id "$ABOUT" _NET_WM_ICON)"
check "about box: outer corner, centred" "$(placed "$ABOUT" 2)" "$(outer "$ABOUT")"
import -window root "$BUILD/desktop-about.png"
xdotool key Return
sleep 0.5

xdotool key --window "$MAIN" alt+h && sleep 0.3 && xdotool key i
HELP=$(window "Tumblet Help")
sleep 0.5
check "instructions: Motif hints (move; border, title)" "0x3, 0x4, 0xa, 0x0, 0x0" "$(prop "$HELP" _MOTIF_WM_HINTS)"
check "instructions: no icon of its own" "_NET_WM_ICON:  not found." "$(xprop -id "$HELP" _NET_WM_ICON)"
check "instructions: transient for the main window" \
    "$(printf 'window id # 0x%x' "$MAIN")" "$(xprop -id "$HELP" WM_TRANSIENT_FOR | sed 's/^[^:]*: *//')"
check "instructions: outer corner" "586,123" "$(outer "$HELP")"
import -window root "$BUILD/desktop-help.png"
xdotool windowminimize "$HELP"
sleep 0.5
check "minimizing the instructions minimizes the main window too" "Iconic" \
    "$(xprop -id "$MAIN" WM_STATE | awk '/window state/ {print $3}')"
xdotool windowactivate "$HELP" 2>/dev/null || true
sleep 0.5
check "restoring it restores the main window" "Normal" "$(xprop -id "$MAIN" WM_STATE | awk '/window state/ {print $3}')"
xdotool key --window "$HELP" Return
sleep 0.5

xdotool key --window "$MAIN" alt+f && sleep 0.3 && xdotool key s
OPEN=$(window "Select File")
sleep 0.5
check "open dialog: outer corner, a third of the free height above" "$(placed "$OPEN" 3)" "$(outer "$OPEN")"
import -window root "$BUILD/desktop-open.png"
xdotool key Escape
sleep 0.3
kill $APP
wait $APP 2>/dev/null || true

# A long run, on a disk slowed by the helper program: the progress window in both passes of an
# overwrite, and the done notice once it has gone.
head -c 4194304 /dev/urandom >film.bin
cp film.bin before.bin # a name that the dialog's completion does not offer for "film"
"$BUILD/tests/desktop_slow_tumblet" >/dev/null 2>&1 &
APP=$!
MAIN=$(window "Quick and Easy")
sleep 0.5
xdotool key --window "$MAIN" alt+f && sleep 0.3 && xdotool key s
window "Select File" >/dev/null
sleep 1
xdotool type --delay 10 "$PWD/film.bin"
# The first Return may only close the name completion's list.
for _ in 1 2 3; do
    xdotool search --onlyvisible --name "^Select File$" >/dev/null 2>&1 || break
    xdotool key Return
    sleep 0.7
done
# Keys, then Tab to the mode buttons, Overwrite, and OK.
xdotool type --delay 50 321 && xdotool key Tab && xdotool type --delay 50 654 && xdotool key Tab
xdotool type --delay 50 987 && xdotool key --delay 150 Tab Tab space Tab space
sleep 1.0
PROGRESS=$(xdotool search --onlyvisible --name "^Tumblet$" | head -1)
check "progress window shown during the first pass" "yes" "$([ -n "$PROGRESS" ] && echo yes || echo no)"
if [ -n "$PROGRESS" ]; then
    check "progress window: modal" "_NET_WM_STATE_MODAL" "$(prop "$PROGRESS" _NET_WM_STATE)"
    check "progress window: transient for the main window" "$(printf 'window id # 0x%x' "$MAIN")" \
        "$(xprop -id "$PROGRESS" WM_TRANSIENT_FOR | sed 's/^[^:]*: *//')"
    check "progress window: Motif hints (move, close; border, title, menu)" "0x3, 0x24, 0x1a, 0x0, 0x0" \
        "$(prop "$PROGRESS" _MOTIF_WM_HINTS)"
    check "progress window: outer corner, centred" "$(placed "$PROGRESS" 2)" "$(outer "$PROGRESS")"
fi
import -window root "$BUILD/desktop-progress-first-pass.png"
sleep 1.4
import -window root "$BUILD/desktop-progress-writing-back.png"
for _ in $(seq 40); do
    [ "$(xdotool search --onlyvisible --name "^Tumblet$" | wc -l)" -eq 1 ] && \
        xdotool search --onlyvisible --name "^Tumblet$" | grep -qv "^$PROGRESS$" && break
    sleep 0.25
done
import -window root "$BUILD/desktop-progress-done.png"
check "the done notice alone, the progress window gone" "1" \
    "$(xdotool search --onlyvisible --name "^Tumblet$" | grep -cv "^$PROGRESS$")"
xdotool key Return
sleep 0.5
check "the file was rewritten" "differs" "$(cmp -s film.bin before.bin && echo same || echo differs)"
check "its size is unchanged" "4194304" "$(stat -c %s film.bin)"
check "no scratch file is left" "" "$(ls | grep 'Delete me' || true)"

echo "$failures failed"
[ "$failures" -eq 0 ]

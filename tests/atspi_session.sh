#!/bin/sh
# Runs a command on a desktop of its own, as a screen reader's user has it: an X server (Xvfb)
# with the openbox window manager, a D-Bus session bus and the AT-SPI accessibility bus on it.
# Nothing of the machine's own desktop or buses is used; keys are typed with xdotool, window
# properties read with xprop. Exits 77 (skipped) with the reason when a part is missing or does
# not start; otherwise with the command's exit code.
#   tests/atspi_session.sh COMMAND...
set -u

skip() {
    echo "SKIPPED: $*"
    exit 77
}

for tool in Xvfb dbus-daemon dbus-send openbox xdotool xprop; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
LAUNCHER=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && LAUNCHER=$candidate && break
done
[ -n "$LAUNCHER" ] || skip "at-spi-bus-launcher (at-spi2-core) is not installed"
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || skip "python3-pyatspi is not installed"

WORK=$(mktemp -d)
PIDS=""
cleanup() {
    for pid in $PIDS; do
        kill "$pid" 2>/dev/null
    done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The X server picks a free display and tells its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
PIDS="$PIDS $!"
for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.05
done
[ -s "$WORK/display" ] || skip "the X server (Xvfb) did not start: $(cat "$WORK/xvfb.log")"
DISPLAY=:$(cat "$WORK/display")
export DISPLAY

dbus-daemon --session --fork --nopidfile --print-address=4 --print-pid=5 4>"$WORK/bus" 5>"$WORK/buspid" \
    >"$WORK/dbus.log" 2>&1 || skip "the D-Bus session bus did not start: $(cat "$WORK/dbus.log")"
PIDS="$PIDS $(cat "$WORK/buspid")"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$WORK/bus")
export DBUS_SESSION_BUS_ADDRESS
unset AT_SPI_BUS_ADDRESS XDG_SESSION_TYPE WAYLAND_DISPLAY

"$LAUNCHER" --launch-immediately >"$WORK/atspi.log" 2>&1 &
PIDS="$PIDS $!"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
PIDS="$PIDS $!"

# The accessibility bus is up once the launcher answers with its address.
up=""
for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1; then
        up=yes
        break
    fi
    sleep 0.05
done
[ -n "$up" ] || skip "the AT-SPI bus did not start: $(cat "$WORK/atspi.log")"

# The window manager is up once it names its check window on the root window. A window mapped
# before that is never given the focus: the window manager finds it already there.
wm=""
for _ in $(seq 200); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
        wm=yes
        break
    fi
    sleep 0.05
done
[ -n "$wm" ] || skip "the window manager (openbox) did not start: $(cat "$WORK/openbox.log")"

# Qt speaks to the accessibility bus whether or not it sees a screen reader running.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb
export NO_AT_BRIDGE=0 GTK_MODULES=
"$@"

"""The window program as a screen reader reads it, through a real AT-SPI client (pyatspi) with an
event listener registered, the keys typed through the X server as a user types them. Run inside
tests/atspi_session.sh:
    atspi_window_test.py TUMBLET SLOW_TUMBLET
TUMBLET is the program; SLOW_TUMBLET the same program on a slowed disk, for a run long enough to
show the progress window. Every step waits for what it expects up to a deadline, never for a fixed
time; the first thing that is not as expected fails the test with what was found instead."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

DEADLINE = 15.0  # seconds for any one expected state

failures = []
events = []


def listener(event):
    events.append((event.type, event.source))


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


class Failed(Exception):
    pass


def wait_for(what, probe, deadline=DEADLINE):
    """Polls probe() until it returns something true; fails with what and the last answer."""
    end = time.monotonic() + deadline
    last = None
    while True:
        pump()
        try:
            last = probe()
        except Exception as error:  # an object that went away while it was read
            last = error
        if last and not isinstance(last, Exception):
            return last
        if time.monotonic() > end:
            raise Failed("%s: not reached (last seen: %r)" % (what, last))
        time.sleep(0.02)


def check(what, expected, actual):
    if expected != actual:
        raise Failed("%s: expected %r, got %r" % (what, expected, actual))
    print("ok    %s: %r" % (what, actual))


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(names), check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "15", text], check=True)


def motif_hints(title):
    """The _MOTIF_WM_HINTS of the shown X window with this title, as xprop gives them."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                           capture_output=True, text=True).stdout.split()
    if not found:
        return None
    shown = subprocess.run(["xprop", "-id", found[0], "_MOTIF_WM_HINTS"], capture_output=True, text=True).stdout
    return shown.split("=", 1)[-1].strip()


# A fixed window that can be moved and closed (functions) with a border, title and window menu
# (decorations), and nothing else: no minimize or maximize box.
MOVE_AND_CLOSE = "0x3, 0x24, 0x1a, 0x0, 0x0"


def role(obj):
    return obj.getRoleName()


def states(obj):
    return obj.getState()


def has_state(obj, state):
    return states(obj).contains(state)


def children(obj):
    return [obj.getChildAtIndex(i) for i in range(obj.childCount)]


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def windows(app, role_name=None, name=None):
    found = []
    for window in children(app):
        if window is None:
            continue
        if role_name is not None and role(window) != role_name:
            continue
        if name is not None and window.name != name:
            continue
        found.append(window)
    return found


def focused_in(obj):
    """The deepest showing object below obj with the focused state."""
    for child in children(obj):
        if child is None or not has_state(child, pyatspi.STATE_SHOWING):
            continue
        deeper = focused_in(child)
        if deeper is not None:
            return deeper
        if has_state(child, pyatspi.STATE_FOCUSED):
            return child
    return None


def texts_below(obj):
    found = []
    for child in children(obj):
        if child is None:
            continue
        if role(child) == "label" and child.name:
            found.append(child.name)
        found.extend(texts_below(child))
    return found


def find_role(obj, role_name):
    for child in children(obj):
        if child is None:
            continue
        if role(child) == role_name:
            return child
        deeper = find_role(child, role_name)
        if deeper is not None:
            return deeper
    return None


def text_of(obj):
    text = obj.queryText()
    return text.getText(0, text.characterCount)


class Program:
    def __init__(self, path, folder):
        self.process = subprocess.Popen([path], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.app = wait_for("the program on the accessibility bus", lambda: application(self.process.pid))
        self.main = wait_for("its main window", lambda: (windows(self.app, name=MAIN_TITLE) or [None])[0])

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()

    def focus(self):
        """The focused object of the main window, once the main window is active."""
        if not has_state(self.main, pyatspi.STATE_ACTIVE):
            return None
        return focused_in(self.main)

    def focus_on(self, what, name, role_name):
        return wait_for(what, lambda: self.focused_named(name, role_name))

    def focused_named(self, name, role_name):
        obj = self.focus()
        if obj is not None and obj.name == name and role(obj) == role_name:
            return obj
        return (obj.name, role(obj)) if obj is not None else None

    def window(self, what, role_name, name=None):
        return wait_for(what, lambda: (windows(self.app, role_name, name) or [None])[0])

    def gone(self, what, window):
        wait_for(what, lambda: window not in windows(self.app) or not has_state(window, pyatspi.STATE_SHOWING))


MAIN_TITLE = "Tumblet - Quick and Easy File Encrypter/Decrypter"


def choose_file(program, path, by_menu):
    if by_menu:
        keys("alt+f", "s")
    else:
        keys("space")
    program.window("the Select File dialog", "dialog", "Select File")
    type_text(path)
    # The first Return may only close the name completion's list.
    for _ in range(3):
        keys("Return")
        try:
            wait_for("the dialog closing", lambda: not windows(program.app, "dialog", "Select File"), 2.0)
            return
        except Failed:
            pass
    raise Failed("the Select File dialog did not close")


def value_changed(source):
    return any(source == obj for kind, obj in events
               if kind.startswith("object:property-change:accessible-value") or kind.startswith("object:value-changed"))


def check_key_field(program, number, value, stepped=False):
    name = "Key %d" % number
    focused = program.focus_on("the focus in %s" % name, name, "text")
    field = focused.parent
    check("%s: the focused object's parent" % name, ("spin button", name), (role(field), field.name))
    index = focused.getIndexInParent()
    check("%s: the focused object's index in its parent" % name, 0, index)
    check("%s: the parent's child at that index is the focused object" % name, True,
          field.getChildAtIndex(index) == focused)
    wait_for("%s shows %s" % (name, value), lambda: text_of(focused) == str(value))
    number_read = field.queryValue()
    check("%s: value" % name, float(value), number_read.currentValue)
    check("%s: range" % name, (10.0, 999.0), (number_read.minimumValue, number_read.maximumValue))
    check("%s: editable and enabled" % name, True,
          has_state(focused, pyatspi.STATE_EDITABLE) and has_state(field, pyatspi.STATE_ENABLED))
    wait_for("a focus event for %s" % name,
             lambda: any(source == focused for kind, source in events if kind.startswith("object:state-changed:focused")
                         or kind.startswith("focus")))
    if stepped:
        wait_for("a value-change event of %s" % name, lambda: value_changed(field))
    return focused


def main_window_steps(tumblet, folder):
    program = Program(tumblet, folder)
    try:
        check("application name", "Tumblet", program.app.name)
        check("main window role", "frame", role(program.main))
        program.focus_on("the focus on Select File at start", "Select File", "push button")

        # Three file choices, the first by the button, then by the menu; each time the main window
        # is active again with the focus in Key 1.
        first = os.path.join(folder, "letter.txt")
        for attempt in range(3):
            choose_file(program, first, by_menu=attempt > 0)
            wait_for("the main window active after file choice %d" % (attempt + 1),
                     lambda: has_state(program.main, pyatspi.STATE_ACTIVE))
            check_key_field(program, 1, 100)

        # Up steps the number; Tab goes on to the next field.
        keys("Up")
        check_key_field(program, 1, 101, stepped=True)
        keys("Tab")
        check_key_field(program, 2, 100)
        keys("Up", "Up")
        check_key_field(program, 2, 102, stepped=True)
        keys("Tab")
        check_key_field(program, 3, 100)
        keys("Down")
        check_key_field(program, 3, 99, stepped=True)

        # The mode buttons by the arrow keys.
        keys("Tab")
        copy = program.focus_on("the focus on Copy to New File", "Copy to New File", "radio button")
        check("Copy to New File checked", True, has_state(copy, pyatspi.STATE_CHECKED))
        keys("Down")
        overwrite = program.focus_on("Down: the focus on Overwrite File", "Overwrite File", "radio button")
        wait_for("Overwrite File checked", lambda: has_state(overwrite, pyatspi.STATE_CHECKED))
        check("Copy to New File unchecked", False, has_state(copy, pyatspi.STATE_CHECKED))
        keys("Up")
        program.focus_on("Up: the focus back on Copy to New File", "Copy to New File", "radio button")
        wait_for("Copy to New File checked again", lambda: has_state(copy, pyatspi.STATE_CHECKED))
        keys("Down")
        program.focus_on("Down again: Overwrite File", "Overwrite File", "radio button")

        # OK: the overwrite run ends with the done notice, an alert whose text is read.
        keys("Tab")
        program.focus_on("the focus on OK", "OK", "push button")
        keys("space")
        done = program.window("the done notice", "alert")
        check("done notice: caption", "Tumblet", done.name)
        check("done notice: text", ["     Done     "], texts_below(done))
        check("done notice: title-bar hints", MOVE_AND_CLOSE, wait_for("its X window", lambda: motif_hints("Tumblet")))
        keys("Return")
        program.gone("the done notice closing", done)
        program.focus_on("after the done notice: the focus on Select File", "Select File", "push button")

        # A file that is gone by the time of the run: the error message is an alert too.
        second = os.path.join(folder, "gone.txt")
        with open(second, "w") as f:
            f.write("x")
        choose_file(program, second, by_menu=False)
        check_key_field(program, 1, 100)
        os.remove(second)
        keys("Up", "Tab", "Up", "Tab", "Up", "Tab", "Down", "Tab")
        program.focus_on("the focus on OK", "OK", "push button")
        keys("space")
        error = program.window("the error message", "alert")
        check("error message: caption", "Error", error.name)
        check("error message: text", ["Cannot Open File: " + second], texts_below(error))
        check("error message: title-bar hints", MOVE_AND_CLOSE, wait_for("its X window", lambda: motif_hints("Error")))
        keys("Return")
        program.gone("the error message closing", error)
        program.focus_on("after the error: the focus on Select File", "Select File", "push button")

        # The information windows are dialogs.
        for letter, title in (("a", "About Tumblet"), ("i", "Tumblet Help"), ("l", "Tumblet License")):
            keys("alt+h", letter)
            dialog = program.window(title, "dialog", title)
            check(title + ": the focus on its OK button", ("OK", "push button"),
                  (lambda f: (f.name, role(f)) if f else None)(wait_for(title + " focus", lambda: focused_in(dialog))))
            keys("Return")
            program.gone(title + " closing", dialog)
            program.focus_on("after " + title + ": the focus on Select File", "Select File", "push button")
    finally:
        program.stop()


def progress_window_steps(slow_tumblet, folder):
    program = Program(slow_tumblet, folder)
    try:
        film = os.path.join(folder, "film.bin")
        with open(film, "wb") as f:
            f.write(os.urandom(12 * 1024 * 1024))  # about four seconds on the slowed disk
        program.focus_on("the focus on Select File at start", "Select File", "push button")
        choose_file(program, film, by_menu=False)
        check_key_field(program, 1, 100)
        # Until the mode is first changed both mode buttons are tab stops.
        keys("Up", "Tab", "Up", "Tab", "Up", "Tab", "Tab", "Tab")
        program.focus_on("the focus on OK", "OK", "push button")
        keys("space")
        save = program.window("the save dialog", "dialog", "Save to New File")
        type_text(os.path.join(folder, "film.locked"))
        for _ in range(3):
            keys("Return")
            try:
                wait_for("the save dialog closing", lambda: save not in windows(program.app), 2.0)
                break
            except Failed:
                pass
        progress = program.window("the progress window", "dialog", "Tumblet")
        bar = wait_for("its progress bar", lambda: find_role(progress, "progress bar"))
        check("progress bar: name", "Progress", bar.name)
        first = wait_for("the bar moving", lambda: bar.queryValue().currentValue or None)
        wait_for("the bar moving on from %r" % first, lambda: bar.queryValue().currentValue > first)
        check("progress bar: range", (0.0, 1000.0), (bar.queryValue().minimumValue, bar.queryValue().maximumValue))
        check("progress window: the second line names the new file", True,
              "Writing the new file: film.locked" in texts_below(progress))
        wait_for("value-change events of the bar", lambda: value_changed(bar))
        done = program.window("the done notice", "alert", None)
        check("done notice: text", ["     Done     "], texts_below(done))
        keys("Return")
        program.gone("the done notice closing", done)
        program.focus_on("after the run: the focus on Select File", "Select File", "push button")
    finally:
        program.stop()


def main():
    tumblet, slow_tumblet = sys.argv[1], sys.argv[2]
    pyatspi.Registry.registerEventListener(listener, "focus:", "object:state-changed:focused", "window:activate",
                                           "object:property-change:accessible-value", "object:value-changed")
    folder = tempfile.mkdtemp(prefix="tumblet-atspi-")
    try:
        with open(os.path.join(folder, "letter.txt"), "w") as f:
            f.write("a letter\n")
        main_window_steps(tumblet, folder)
        progress_window_steps(slow_tumblet, folder)
    except Failed as failure:
        print("FAIL  " + str(failure))
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("all steps passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

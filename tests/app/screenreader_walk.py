#!/usr/bin/python3
"""Walks Kithbook's main path as a screen reader user does: through the accessibility bus
(AT-SPI) alone, with the "press" action and keys typed on the keyboard, never a pointer.

Through the walkthrough, adds a group, opens it, adds a friend, opens the profile, goes back
and searches for the friend, opens the profile from the search and goes back to the search,
then opens the share sheet from the side menu, and an alert from it ("Rate this app" with no browser).
At each step it also checks what the bus shows: the page under a sheet is not on it, a sheet
is named after its title, the window says its children changed when a sheet comes, and a
row that a search filtered out leaves the bus. Run by tst_screenreader, which starts the private session and the app, with
the session's bus in DBUS_SESSION_BUS_ADDRESS. Prints each step; exits non-zero on a fault.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

TIMEOUT = 20.0


class Fault(Exception):
    pass


def step(text):
    print("step:", text, flush=True)


def wait_for(what, condition):
    """Polls the bus until `condition()` gives something true, and returns it; events that
    came meanwhile are handed to their listeners."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            found = condition()
        except Exception:  # an object that went away while it was read
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise Fault("timed out waiting for " + what)
        time.sleep(0.05)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node):
    """Every object under `node` that is showing, depth first."""
    for child in node:
        if child is None or not showing(child):
            continue
        yield child
        yield from walk(child)


def find(root, name, role=None):
    for node in walk(root):
        if node.name == name and (role is None or node.getRole() == role):
            return node
    return None


def named(root, name, role=None):
    return wait_for("'%s' on the bus" % name, lambda: find(root, name, role))


def press(root, name, role=None):
    node = named(root, name, role)
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i).lower() == "press":
            actions.doAction(i)
            return
    raise Fault("'%s' has no press action" % name)


def type_text(text):
    for character in text:
        Atspi.generate_keyboard_event(ord(character), None, Atspi.KeySynthType.SYM)


def key(symbol):
    Atspi.generate_keyboard_event(symbol, None, Atspi.KeySynthType.SYM)


def focused(root):
    """The control with the keyboard focus: the innermost focused object (a sheet is
    focused too while the focus is inside it)."""
    found = None
    for node in walk(root):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            found = node
    return found


def tab_until(root, what, matches):
    """Tabs until the control with the focus `matches`, as a keyboard user would."""
    for _ in range(30):
        node = focused(root)
        if node is not None and matches(node):
            return node
        key(0xFF09)  # Tab
        time.sleep(0.05)
    raise Fault("Tab never reached " + what)


def tab_to(root, name):
    return tab_until(root, "'%s'" % name, lambda node: node.name == name)


def activate(window):
    """Gives the window the keyboard, as a desktop's window manager does when it opens (the
    private session has none)."""
    def active():
        if window.getState().contains(pyatspi.STATE_ACTIVE):
            return True
        subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kithbook$", "windowfocus"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return False
    wait_for("the window to have the keyboard", active)


def describe(node, depth=0):
    """What the bus shows under `node`, for the report of a fault."""
    lines = []
    for child in node:
        if child is None:
            continue
        mark = "" if showing(child) else " (not showing)"
        lines.append("  " * depth + "%s '%s'%s" % (child.getRoleName(), child.name, mark))
        lines += describe(child, depth + 1)
    return lines


# The app's window once found, shown whole when a walk finds a fault.
WINDOW = None
# The kinds of the children-changed events the window sent ("add", "remove"; Qt sends the
# latter only to readers that also listen to state changes).
WINDOW_CHANGES = []


def listen_to_window_changes(window):
    def heard(event):
        try:
            if event.source == window:
                WINDOW_CHANGES.append(event.type.minor)
        except Exception:  # a source that went away meanwhile
            pass
    pyatspi.Registry.registerEventListener(heard, "object:children-changed")


def app_window():
    """Kithbook's window on the bus, once it is there, with the keyboard."""
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for("the app on the bus", lambda: next((a for a in desktop if a and a.name == "Kithbook"), None))
    # Read afresh every time: what the bus shows now is what is checked.
    app.set_cache_mask(Atspi.Cache.NONE)
    window = wait_for("its window", lambda: app[0] if app.childCount else None)
    global WINDOW
    WINDOW = window
    activate(window)
    return window


def run(walk, *arguments):
    """Runs `walk`; on a fault says what it was and what the window showed, and exits 1."""
    try:
        walk(*arguments)
    except Fault as fault:
        print("fault:", fault, flush=True)
        if WINDOW is not None:
            print("\n".join(describe(WINDOW)), flush=True)
        sys.exit(1)


def walkthrough(window):
    """Goes through the walkthrough a first start shows, to the group list."""
    for label in ("Continue", "Continue", "Get Started"):
        press(window, label, pyatspi.ROLE_PUSH_BUTTON)
    named(window, "Add Group")


def save_group(window, sheet, name):
    """Names the group in the open "Add Group" sheet and saves it."""
    tab_to(sheet, "Group name")
    type_text(name)
    press(sheet, "Save")
    wait_for("the sheet to go", lambda: find(window, "Add Group", pyatspi.ROLE_DIALOG) is None)


def add_friend(window, name):
    """Adds a friend named `name` to the open group."""
    press(window, "Add Friend")
    editor = named(window, "Add Friend", pyatspi.ROLE_DIALOG)
    tab_to(editor, "Full Name")
    type_text(name)
    press(editor, "Done")
    wait_for("the editor to go", lambda: find(window, "Add Friend", pyatspi.ROLE_DIALOG) is None)


def main():
    window = app_window()

    step("walkthrough")
    walkthrough(window)

    step("add a group")
    listen_to_window_changes(window)
    press(window, "Add Group")
    sheet = named(window, "Add Group", pyatspi.ROLE_DIALOG)
    # A reader that keeps a copy of the tree hears that the window's children changed.
    wait_for("the window to say its children changed", lambda: "add" in WINDOW_CHANGES)
    # Under the sheet the group list is not on the bus.
    if find(window, "Menu") is not None:
        raise Fault("the group list's 'Menu' stays on the bus under the sheet")
    save_group(window, sheet, "Family")

    step("open the group, add a friend")
    press(window, "Family")
    add_friend(window, "Anna Berg")

    step("open the profile")
    press(window, "Anna Berg")
    named(window, "Edit", pyatspi.ROLE_PUSH_BUTTON)
    press(window, "Back")
    press(window, "Back")

    step("search")
    press(window, "Search friends")
    search = named(window, "Search Friends", pyatspi.ROLE_DIALOG)
    named(search, "Anna Berg")
    tab_to(search, "Search")
    # Capitals count: "ann" finds no one, and the row it filtered out leaves the bus.
    type_text("ann")
    named(search, "No friends match “ann”")
    if find(search, "Anna Berg") is not None:
        raise Fault("'Anna Berg' stays on the bus while the search shows no match")
    for _ in range(3):
        key(0xFF08)  # BackSpace
    type_text("Ann")
    press(search, "Anna Berg")
    named(window, "Edit", pyatspi.ROLE_PUSH_BUTTON)

    step("back to the search")
    press(window, "Back")
    search = named(window, "Search Friends", pyatspi.ROLE_DIALOG)
    named(search, "Anna Berg")
    wait_for("the search to keep what was typed",
             lambda: any(node.name == "Search" and node.queryText().getText(0, -1) == "Ann" for node in walk(search)))

    step("share the app")
    key(0xFF1B)  # Escape
    wait_for("the search to go", lambda: find(window, "Search Friends", pyatspi.ROLE_DIALOG) is None)
    press(window, "Menu")
    press(window, "Share this app")
    share = named(window, "Share", pyatspi.ROLE_DIALOG)
    named(share, "Copy link")

    step("an alert: named by its title, alone on the bus")
    key(0xFF1B)  # Escape
    wait_for("the share sheet to go", lambda: find(window, "Share", pyatspi.ROLE_DIALOG) is None)
    # The side menu stays open under the share sheet; with no browser here, the row says so.
    press(window, "Rate this app")
    alert = named(window, "Not available", pyatspi.ROLE_DIALOG)
    if find(window, "Settings") is not None:
        raise Fault("the side menu under the alert stays on the bus")
    named(alert, "No app on this device can open web pages.")
    key(0xFF1B)  # Escape
    wait_for("the alert to go", lambda: find(window, "Not available", pyatspi.ROLE_DIALOG) is None)
    step("done")


if __name__ == "__main__":
    run(main)

#!/usr/bin/python3
"""One of two Kithbooks signed in to the same address book, driven through the
accessibility bus (AT-SPI) as screenreader_walk.py drives one: `add` adds the group
"Family" with the friend "Anna Berg" in it and syncs; `find` syncs and opens the group
the other Kithbook made, and finds the friend in it.

Where no secret service keeps the password, Kithbook asks for it at each sync: it is typed
into the settings' sync section from KITHBOOK_SYNC_PASSWORD, and never printed. Run by
tst_twowindows with the session's bus in DBUS_SESSION_BUS_ADDRESS. Prints each step;
exits non-zero on a fault.
"""
import os
import sys
import time

import pyatspi
from gi.repository import Atspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenreader_walk import (Fault, activate, describe, find, focused, key, named, press, step, tab_to,  # noqa: E402
                               type_text, wait_for)

WINDOW = None


def tab_to_password(root):
    """Tabs until a password field has the focus (the bus gives such a field no name)."""
    for _ in range(30):
        node = focused(root)
        if node is not None and node.getRole() == pyatspi.ROLE_PASSWORD_TEXT:
            return node
        key(0xFF09)  # Tab
        time.sleep(0.05)
    raise Fault("Tab never reached the password field")


def sync_in_settings(window):
    """Menu, Settings, the password for this sync, Sync Now; back once it went through."""
    press(window, "Menu")
    press(window, "Settings")
    named(window, "Enter the password to sync")
    tab_to_password(window)
    type_text(os.environ["KITHBOOK_SYNC_PASSWORD"])
    press(window, "Sync Now")
    named(window, "Synced just now")
    press(window, "Back")


def main(part):
    global WINDOW
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for("the app on the bus", lambda: next((a for a in desktop if a and a.name == "Kithbook"), None))
    app.set_cache_mask(Atspi.Cache.NONE)
    window = wait_for("its window", lambda: app[0] if app.childCount else None)
    WINDOW = window
    activate(window)
    named(window, "Add Group")

    if part == "add":
        step("add a group")
        press(window, "Add Group")
        sheet = named(window, "Add Group", pyatspi.ROLE_DIALOG)
        tab_to(sheet, "Group name")
        type_text("Family")
        press(sheet, "Save")
        wait_for("the sheet to go", lambda: find(window, "Add Group", pyatspi.ROLE_DIALOG) is None)

        step("add a friend")
        press(window, "Family")
        press(window, "Add Friend")
        editor = named(window, "Add Friend", pyatspi.ROLE_DIALOG)
        tab_to(editor, "Full Name")
        type_text("Anna Berg")
        press(editor, "Done")
        wait_for("the editor to go", lambda: find(window, "Add Friend", pyatspi.ROLE_DIALOG) is None)
        named(window, "Anna Berg")
        press(window, "Back")

        step("sync")
        sync_in_settings(window)
    else:
        if find(window, "Family") is not None:
            raise Fault("'Family' is here before any sync")
        step("sync")
        sync_in_settings(window)

        step("find the friend")
        press(window, "Family")
        named(window, "Anna Berg")
    step("done")


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except Fault as fault:
        print("fault:", fault, flush=True)
        if WINDOW is not None:
            print("\n".join(describe(WINDOW)), flush=True)
        sys.exit(1)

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

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenreader_walk import (Fault, add_friend, app_window, find, named, press, save_group,  # noqa: E402
                               run, step, tab_until, type_text)

def sync_in_settings(window):
    """Menu, Settings, the password for this sync, Sync Now; back once it went through."""
    press(window, "Menu")
    press(window, "Settings")
    named(window, "Enter the password to sync")
    # A password field, by its role and the name a screen reader says.
    tab_until(window, "the password field named 'Password'",
              lambda node: node.getRole() == pyatspi.ROLE_PASSWORD_TEXT and node.name == "Password")
    type_text(os.environ["KITHBOOK_SYNC_PASSWORD"])
    press(window, "Sync Now")
    named(window, "Synced just now")
    press(window, "Back")


def main(part):
    window = app_window()
    named(window, "Add Group")

    if part == "add":
        step("add a group")
        press(window, "Add Group")
        save_group(window, named(window, "Add Group", pyatspi.ROLE_DIALOG), "Family")

        step("add a friend")
        press(window, "Family")
        add_friend(window, "Anna Berg")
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
    run(main, sys.argv[1])

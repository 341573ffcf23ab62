#!/usr/bin/python3
"""Types a password into the sync settings' password field through the accessibility bus
(AT-SPI), as a screen reader user does, and reads back all the bus gives of it: no text the
field gives, nor the name or description of any object on the bus, holds a character of the
password, while the field keeps its role, its name and its states, so a reader still says
"Password, password text" and the user can type in it. Run by tst_screenreader, like
screenreader_walk.py. Prints each step; exits non-zero on a fault.
"""
import os
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenreader_walk import (Fault, app_window, press, run, step, tab_until, type_text, wait_for,  # noqa: E402
                               walkthrough)

# Letters, digits and a sign, each a key of its own.
PASSWORD = "s3cr3t!Pw"

BOUNDARIES = {
    "character": pyatspi.TEXT_BOUNDARY_CHAR,
    "word start": pyatspi.TEXT_BOUNDARY_WORD_START,
    "word end": pyatspi.TEXT_BOUNDARY_WORD_END,
    "sentence start": pyatspi.TEXT_BOUNDARY_SENTENCE_START,
    "sentence end": pyatspi.TEXT_BOUNDARY_SENTENCE_END,
    "line start": pyatspi.TEXT_BOUNDARY_LINE_START,
    "line end": pyatspi.TEXT_BOUNDARY_LINE_END,
}


def texts_given(field):
    """Every text the field gives over the bus, each with the question that got it."""
    text = field.queryText()
    yield "the whole text", text.getText(0, -1)
    yield "characters 1 to 3", text.getText(1, 3)
    yield "its default attributes", "".join(text.getDefaultAttributes())
    for offset in range(text.characterCount + 1):
        for boundary, kind in BOUNDARIES.items():
            for where, read in (("before", text.getTextBeforeOffset), ("at", text.getTextAtOffset),
                                ("after", text.getTextAfterOffset)):
                yield "the %s %s %d" % (boundary, where, offset), read(offset, kind)[0]
        yield "the attributes at %d" % offset, text.getAttributes(offset)[0]
    for i in range(text.getNSelections()):
        start, end = text.getSelection(i)
        yield "selection %d" % i, text.getText(start, end)


def every_node(node):
    """`node` and every object under it, shown or not."""
    yield node
    for child in node:
        if child is not None:
            yield from every_node(child)


def states(node):
    return {pyatspi.stateToString(state) for state in node.getState().getStates()}


def main():
    window = app_window()
    walkthrough(window)
    press(window, "Menu")
    press(window, "Settings")

    step("type the password")
    field = tab_until(window, "the password field",
                      lambda node: node.getRole() == pyatspi.ROLE_PASSWORD_TEXT and node.name == "Password")
    type_text(PASSWORD)
    wait_for("the field to take every character", lambda: field.queryText().characterCount == len(PASSWORD))
    subprocess.run(["xdotool", "key", "ctrl+a"], check=True)
    wait_for("the password to be selected", lambda: field.queryText().getNSelections() == 1)

    step("read the field")
    for question, answer in texts_given(field):
        if any(character in answer for character in PASSWORD):
            raise Fault("%s gives characters of the password" % question)
    bullets = field.queryText().getText(0, -1)
    if len(set(bullets)) > 1 or len(bullets) not in (0, len(PASSWORD)):
        raise Fault("the field gives neither a bullet for each character nor nothing")
    if "Value" in field.get_interfaces() and PASSWORD in str(field.queryValue().currentValue):
        raise Fault("the field's value is the password")

    step("read every name and description")
    for node in every_node(window.parent):
        if PASSWORD in node.name or PASSWORD in node.description:
            raise Fault("the %s '%s' is named or described with the password" % (node.getRoleName(), node.name))

    step("the field is still a password field to type in")
    if field.getRole() != pyatspi.ROLE_PASSWORD_TEXT or field.name != "Password":
        raise Fault("the field is now the %s '%s'" % (field.getRoleName(), field.name))
    missing = {"focusable", "focused", "editable", "enabled"} - states(field)
    if missing:
        raise Fault("the field is not %s" % ", ".join(sorted(missing)))
    step("done")


if __name__ == "__main__":
    run(main)

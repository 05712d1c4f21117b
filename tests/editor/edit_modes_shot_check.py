#!/usr/bin/env python3
"""Checks the CSV window's multiline editing mode, the Preferences dialog
and the question asked when the changed document is closed: the table
(white here) above with its column headers' names drawn, the splitter, the
editor below it with the focus cell's two lines; then the dialog (its
background colour) over the window with each drawer tab's and button's
caption drawn inside it; then the message box "Close" with its
"Save changes" question and its Yes, No and Cancel buttons. Each window's
own text is the one wanted.

    edit_modes_shot_check.py REPORT XWD_MULTILINE XWD_PREFERENCES XWD_QUESTION
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import (area_faults, controls_faults, reported_controls, reported_title,  # noqa: E402
                           title_faults, whole_screen_faults)

HEADERS = ["#", "Name", "Notes"]
PREFERENCES_TABS = ["Table", "Files", "New/Open"]
PREFERENCES_BUTTONS = ["OK", "Cancel"]
QUESTION_BUTTONS = ["Yes", "No", "Cancel"]

WHITE = "#FFFFFF"
DIALOG_COLOUR = "#F0F0F0"


def other_pixels(dump, x0, y0, x1, y1, background):
    count = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            if dump.pixel(x, y) != background:
                count += 1
    return count


def main():
    lines = report(sys.argv[1])
    left, top, right, bottom, split_top, editor_top = map(int, lines["multiline"][:6])
    d_left, d_top, d_right, d_bottom = map(int, lines["preferences"][:4])
    multiline, preferences = Dump(sys.argv[2]), Dump(sys.argv[3])
    failures = []
    # The table fills the upper part, the editor the lower one.
    x = left + 300
    if multiline.pixel(x, top + 150) != WHITE:
        failures.append("no table at %d,%d" % (x, top + 150))
    if not top + 150 < top + split_top < top + editor_top < bottom - 40:
        failures.append("splitter %d and editor %d out of place" % (split_top, editor_top))
    # The editor: one colour of its own (the focused editor's) with the
    # focus cell's two lines in it; the splitter draws above it.
    middle = (top + editor_top + bottom) // 2
    editor = multiline.pixel(x, middle)
    if editor in (WHITE, DIALOG_COLOUR) or multiline.pixel(x + 100, middle - 4) != editor:
        failures.append("no editor at %d,%d (%s)" % (x, middle, editor))
    if other_pixels(multiline, x, top + split_top, x + 1, top + editor_top, WHITE) == 0:
        failures.append("no splitter between %d and %d" % (top + split_top, top + editor_top))
    first_line = other_pixels(multiline, left + 2, top + editor_top + 2, left + 80, top + editor_top + 16, editor)
    second_line = other_pixels(multiline, left + 2, top + editor_top + 18, left + 80, top + editor_top + 32, editor)
    if first_line == 0 or second_line == 0:
        failures.append("the editor does not show two lines (%d, %d)" % (first_line, second_line))
    # The dialog over the window, of the size of its units.
    if preferences.pixel(d_left + 4, d_top + 4) != DIALOG_COLOUR:
        failures.append("no dialog at %d,%d (%s)" % (d_left + 4, d_top + 4, preferences.pixel(d_left + 4, d_top + 4)))
    # Its body is painted: no black and no one colour over nearly all of
    # it where its controls stand.
    failures += area_faults(preferences, "the Preferences dialog", (d_left, d_top, d_right, d_bottom))
    failures += whole_screen_faults(multiline, "the multiline mode")
    if d_bottom - d_top < 150:
        failures.append("the dialog is only %d pixels high" % (d_bottom - d_top))
    failures += named_controls_faults(multiline, sys.argv[1], "multiline", "the table's headers", HEADERS)
    failures += named_controls_faults(preferences, sys.argv[1], "preferences", "Preferences",
                                      PREFERENCES_TABS + PREFERENCES_BUTTONS)
    failures += title_faults(multiline, "the main window", sys.argv[1], "multiline", "Tabrelle - new file.csv")
    failures += title_faults(preferences, "Preferences", sys.argv[1], "preferences", "Preferences")
    failures += question_faults(sys.argv[1], sys.argv[4] if len(sys.argv) > 4 else None)
    return verdict("edit modes", failures)


def caption_of(caption):
    """A button's caption as drawn: its backquote hotkey mark left out."""
    return caption.replace("`", "")


def named_controls_faults(dump, path, state, what, wanted):
    """The controls reported for the state are the ones wanted, in order, and
    each shows its caption."""
    controls = [(caption_of(n), caption_of(c), r) for n, c, r in reported_controls(path, state)]
    faults = []
    names = [c for _, c, _ in controls]
    if names != wanted:
        faults.append("%s: the controls %r, not %r" % (what, names, wanted))
    return faults + controls_faults(dump, what, controls)


def title_text_faults(path, state, wanted):
    text, _ = reported_title(path, state)
    if text != wanted:
        return ["%s: the window's text is %r, not %r" % (state, text, wanted)]
    return []


def question_faults(path, xwd):
    """The close question: the box's texts as the program read them back,
    its title and buttons drawn and its face not one flat colour. The
    program made its window smaller than the box first: on this display
    (Wine 8 under Xvfb, X11 driver) a popup lying wholly inside a shown
    window of the same process stays all black on the screen although its
    own device context reads back painted."""
    lines = report(path)
    if "question" not in lines or xwd is None:
        return ["no question screen"]
    faults = title_text_faults(path, "question", "Close")
    names = [caption_of(c) for _, c, _ in reported_controls(path, "question")]
    if names != QUESTION_BUTTONS:
        faults.append("the question's buttons %r, not %r" % (names, QUESTION_BUTTONS))
    shot = Dump(xwd)
    controls = [(caption_of(n), caption_of(c), r) for n, c, r in reported_controls(path, "question")]
    box = tuple(map(int, lines["question"][:4]))
    faults += (controls_faults(shot, "the question", controls) + area_faults(shot, "the question", box)
               + title_faults(shot, "the question", path, "question", "Close"))
    faults += whole_screen_faults(shot, "the question")
    return faults


if __name__ == "__main__":
    sys.exit(main())

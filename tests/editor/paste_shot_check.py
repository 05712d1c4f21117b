#!/usr/bin/env python3
"""Checks the Destructive Paste dialog over the CSV window: the dialog (its
background colour) with its controls painted, and in its preview the cell
the paste would overwrite marked (drawn in bold: more ink than the same
text unmarked in the row above).

    paste_shot_check.py REPORT XWD_PASTE
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import area_faults, drawn, whole_screen_faults  # noqa: E402

DIALOG_COLOUR = "#F0F0F0"


def main():
    lines = report(sys.argv[1])
    left, top, right, bottom = map(int, lines["paste"][:4])
    marked = tuple(map(int, lines["cells"][0:4]))
    plain = tuple(map(int, lines["cells"][4:8]))
    shot = Dump(sys.argv[2])
    failures = []
    if shot.pixel(left + 4, top + 4) != DIALOG_COLOUR:
        failures.append("no dialog at %d,%d (%s)" % (left + 4, top + 4, shot.pixel(left + 4, top + 4)))
    failures += area_faults(shot, "the Destructive Paste dialog", (left, top, right, bottom))
    failures += whole_screen_faults(shot, "the Destructive Paste dialog")
    # The two cells lie inside the dialog, the marked one below the other.
    for name, (x0, y0, x1, y1) in (("marked", marked), ("plain", plain)):
        if not (left <= x0 < x1 <= right and top <= y0 < y1 <= bottom):
            failures.append("the %s cell %s is outside the dialog" % (name, (x0, y0, x1, y1)))
    ink_marked = drawn(shot, (marked[0] + 1, marked[1] + 1, marked[2] - 2, marked[3] - 2))
    ink_plain = drawn(shot, (plain[0] + 1, plain[1] + 1, plain[2] - 2, plain[3] - 2))
    if ink_plain == 0:
        failures.append("the unmarked cell shows no text")
    if ink_marked <= ink_plain:
        failures.append("the marked cell is not drawn heavier (%d pixels against %d)" % (ink_marked, ink_plain))
    return verdict("destructive paste", failures)


if __name__ == "__main__":
    sys.exit(main())

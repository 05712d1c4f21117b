#!/usr/bin/env python3
"""Checks the check list's screenshot: the checked entry's box has its box
colour inside and a darker edge, the glyph's square holds pixels of the
text colour, and the checked row is not filled with a highlight.
The window's own text is "List Box Test" and its caption band shows it.

    listbox_shot_check.py REPORT XWD
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import black_faults, title_faults  # noqa: E402


def main():
    lines = report(sys.argv[1])
    dump = Dump(sys.argv[2])
    failures = []
    l, t, r, b = map(int, lines["box"][:4])
    box_colour = lines["box"][4]
    inside = [dump.pixel(x, y) for x in range(l + 2, r - 1) for y in range(t + 2, b - 1)]
    if box_colour not in inside:
        failures.append("no box colour %s inside the check box" % box_colour)
    if dump.pixel(l, (t + b) // 2) == box_colour:
        failures.append("the check box has no edge")
    l, t, r, b = map(int, lines["glyph"][:4])
    text_colour = lines["glyph"][4]
    square = [dump.pixel(x, y) for x in range(l, r + 1) for y in range(t, b + 1)]
    if text_colour not in square:
        failures.append("no glyph pixel of %s" % text_colour)
    x, y = map(int, lines["row"][:2])
    if dump.pixel(x, y) != lines["row"][2]:
        failures.append("checked row filled with %s" % dump.pixel(x, y))
    failures += black_faults(Dump(sys.argv[2]), "the list box window")
    failures += title_faults(Dump(sys.argv[2]), "the list window", sys.argv[1], "window", "List Box Test")
    return verdict("check list", failures)


if __name__ == "__main__":
    sys.exit(main())

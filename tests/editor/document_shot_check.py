#!/usr/bin/env python3
"""Checks the document window's two screens: with two documents open the
bar's grey shows to the right of their two tabs and the open tab in its
own colour (the program reports both points); on the start page, once both
are closed, the bar is gone and the page's content shows (neither screen
blank, the client area not one colour).

    document_shot_check.py REPORT XWD_TWO XWD_START
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import area_faults, whole_screen_faults  # noqa: E402

BAR_COLOUR = "#D8D8D8"
OPEN_TAB_COLOUR = "#FFFFFF"


def main():
    x, y, open_x, open_y = map(int, report(sys.argv[1])["two"][4:8])
    two, start = Dump(sys.argv[2]), Dump(sys.argv[3])
    failures = []
    if two.pixel(x, y) != BAR_COLOUR:
        failures.append("two documents: no bar at %d,%d (%s)" % (x, y, two.pixel(x, y)))
    if two.pixel(open_x, open_y) != OPEN_TAB_COLOUR:
        failures.append("two documents: no open tab at %d,%d (%s)" % (open_x, open_y, two.pixel(open_x, open_y)))
    if start.pixel(x, y) == BAR_COLOUR:
        failures.append("start page: the bar is still there at %d,%d" % (x, y))
    # Neither screen is blank, and the start page after the close shows its
    # content (texts and lists, not one colour) over the client area.
    lines = report(sys.argv[1])
    failures += whole_screen_faults(Dump(sys.argv[2]), "two documents")
    failures += whole_screen_faults(start, "start page")
    failures += area_faults(start, "start page", tuple(map(int, lines["start"][:4])))
    return verdict("document window", failures)


if __name__ == "__main__":
    sys.exit(main())

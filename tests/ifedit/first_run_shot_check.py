#!/usr/bin/env python3
"""Checks the first start on the screen: the "First-Run" window over the
main window and drawn; after the Down key its face in the first skin's
background colour (the skin applied at once); after Escape that colour gone
from the main window again (the look of the start back).

    first_run_shot_check.py REPORT XWD_FIRST XWD_PICKED XWD_CANCELLED
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import area_faults, colours, whole_screen_faults  # noqa: E402

# The background colour of the skin "Air" the program writes.
AIR = (215, 230, 250)


def share_of(dump, rect, colour):
    counts = colours(dump, rect, 2)
    total = sum(counts.values())
    near = sum(n for c, n in counts.items() if max(abs(a - b) for a, b in zip(c, colour)) <= 8)
    return near / total if total else 0.0


def overlaps(a, b):
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


def main():
    lines = report(sys.argv[1])
    first, picked, cancelled = (Dump(p) for p in sys.argv[2:5])
    failures = []
    dialog = tuple(map(int, lines["first"][:4]))
    title = " ".join(lines["first"][4:])
    main_rect = tuple(map(int, lines["main"][:4]))
    if title != "First-Run":
        failures.append("the window's title is %r" % title)
    if not overlaps(dialog, main_rect):
        failures.append("the First-Run window %s is not over the main window %s" % (dialog, main_rect))
    failures += area_faults(first, "the First-Run window", dialog)
    failures += whole_screen_faults(first, "the first start")
    if share_of(first, dialog, AIR) > 0.05:
        failures.append("the First-Run window is in the Air colours before a skin was chosen")
    share = share_of(picked, dialog, AIR)
    if share < 0.3:
        failures.append("after choosing Air only %.0f%% of the window has its background colour" % (100 * share))
    share = share_of(cancelled, main_rect, AIR)
    if share > 0.05:
        failures.append("after Escape %.0f%% of the main window still has Air's colour" % (100 * share))
    failures += whole_screen_faults(cancelled, "after Escape")
    return verdict("first run", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the drawers' screenshot: the drawer has two tab rows and its open
tab shows the drawer colour, the bar's open tab shows its open-tab colour,
the bar's left arrow holds glyph pixels and the icon area is not blank.
The window's own text is "Drawer Test" and its caption band shows it.

    drawer_shot_check.py REPORT XWD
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
    if lines["rows"][0] != "2":
        failures.append("the drawer has %s tab rows" % lines["rows"][0])
    for key in ("drawer_open", "bar_open"):
        x, y = map(int, lines[key][:2])
        if dump.pixel(x, y) != lines[key][2]:
            failures.append("%s at %d,%d is %s, not %s" % (key, x, y, dump.pixel(x, y), lines[key][2]))
    l, t, r, b = map(int, lines["arrow"][:4])
    arrow = {dump.pixel(x, y) for x in range(l, r + 1) for y in range(t, b + 1)}
    if lines["arrow"][4] not in arrow:
        failures.append("no glyph pixel of %s in the left arrow" % lines["arrow"][4])
    l, t, r, b = map(int, lines["icon"][:4])
    icon = {dump.pixel(x, y) for x in range(l, r + 1) for y in range(t, b + 1)}
    if len(icon) < 2:
        failures.append("the icon area is blank")
    failures += black_faults(Dump(sys.argv[2]), "the drawer window")
    failures += title_faults(Dump(sys.argv[2]), "the drawer window", sys.argv[1], "window", "Drawer Test")
    return verdict("drawer", failures)


if __name__ == "__main__":
    sys.exit(main())

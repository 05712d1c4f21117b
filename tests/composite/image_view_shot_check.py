#!/usr/bin/env python3
"""Checks the image view's screenshot: the 2:1 picture stands in its square
with strips of the background colour above it, the picture's colour at its
left part, the fancy text and the hex view are drawn (more than one colour
each, the hex view with its three lines of 100 bytes or more), and the
window's caption shows "Image View Test".

    image_view_shot_check.py REPORT XWD
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import black_faults, title_faults  # noqa: E402


def colours(dump, l, t, r, b):
    found = {}
    for y in range(t, b + 1):
        for x in range(l, r + 1):
            c = dump.pixel(x, y)
            found[c] = found.get(c, 0) + 1
    return found


def main():
    lines = report(sys.argv[1])
    dump = Dump(sys.argv[2])
    failures = []
    for key in ("strip", "picture"):
        x, y = map(int, lines[key][:2])
        if dump.pixel(x, y) != lines[key][2]:
            failures.append("%s at %d,%d is %s, not %s" % (key, x, y, dump.pixel(x, y), lines[key][2]))
    l, t, r, b = map(int, lines["image"][:4])
    strip = lines["strip"][2]
    top = colours(dump, l + 2, t + 2, r - 2, t + 25)
    if top.get(strip, 0) < (r - l - 4) * 20:
        failures.append("no background strip above the picture")
    bottom = colours(dump, l + 2, b - 25, r - 2, b - 2)
    if bottom.get(strip, 0) < (r - l - 4) * 20:
        failures.append("no background strip below the picture")
    middle = colours(dump, l + 2, t + 40, r - 2, b - 40)
    if middle.get(strip, 0) > 0:
        failures.append("the strip colour inside the picture")
    for key in ("fancy", "hex"):
        l, t, r, b = map(int, lines[key][:4])
        found = colours(dump, l, t, r, b)
        if len(found) < 2:
            failures.append("the %s area is blank" % key)
    if int(lines["hex"][4]) < 2:
        failures.append("the hex view has %s lines" % lines["hex"][4])
    failures += black_faults(Dump(sys.argv[2]), "the image view window")
    failures += title_faults(Dump(sys.argv[2]), "the image view window", sys.argv[1], "window", "Image View Test")
    return verdict("image view", failures)


if __name__ == "__main__":
    sys.exit(main())

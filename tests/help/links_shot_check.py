#!/usr/bin/env python3
"""Checks the links' screenshot: the click on the link showed topic 2, its
red mark shows red at its centre and its heading's text holds the heading
colour somewhere in its rectangle; the screen is no flat colour.

    links_shot_check.py REPORT XWD_SHOWN
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, verdict  # noqa: E402
from screen_checks import whole_screen_faults  # noqa: E402

EXPECTED_POINTS = {"mark": "#FF0000"}
EXPECTED_AREAS = {"heading": "#C80000"}


def main():
    failures = []
    points, areas = {}, {}
    topic = None
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        for line in f:
            words = line.split()
            if len(words) == 5 and words[0] == "pixel":
                points[words[1]] = (int(words[2]), int(words[3]), words[4])
            elif len(words) == 7 and words[0] == "area":
                areas[words[1]] = (int(words[2]), int(words[3]), int(words[4]), int(words[5]), words[6])
            elif len(words) == 2 and words[0] == "topic":
                topic = words[1]
    if topic != "2":
        failures.append("the click showed topic %s, not 2" % topic)
    if len(sys.argv) < 3:
        return verdict("links", failures + ["no screen taken"])
    dump = Dump(sys.argv[2])
    failures += whole_screen_faults(dump, "the followed topic")
    for name, colour in EXPECTED_POINTS.items():
        if name not in points:
            failures.append("no %s point reported" % name)
            continue
        x, y, reported = points[name]
        if reported != colour:
            failures.append("%s: the program expects %s, the check %s" % (name, reported, colour))
        if dump.pixel(x, y) != colour:
            failures.append("%s at %d,%d is %s, not %s" % (name, x, y, dump.pixel(x, y), colour))
    for name, colour in EXPECTED_AREAS.items():
        if name not in areas:
            failures.append("no %s area reported" % name)
            continue
        left, top, right, bottom, reported = areas[name]
        if reported != colour:
            failures.append("%s: the program expects %s, the check %s" % (name, reported, colour))
        found = any(dump.pixel(x, y) == colour for y in range(top, bottom + 1) for x in range(left, right + 1))
        if not found:
            failures.append("%s: no %s pixel in %d,%d-%d,%d" % (name, colour, left, top, right, bottom))
    return verdict("links", failures)


if __name__ == "__main__":
    sys.exit(main())

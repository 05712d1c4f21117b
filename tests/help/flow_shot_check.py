#!/usr/bin/env python3
"""Checks the text flow's screenshot: the laid-out paragraphs show on the
view's white page, the two search words carry the first two highlight
colours (pale yellow, pale blue) and the selected line the selection's red,
each at a point below its glyphs that the program reported; the screen is
no flat colour and more than the three paragraphs' lines were laid out.

    flow_shot_check.py REPORT XWD_SHOWN
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, verdict  # noqa: E402
from screen_checks import whole_screen_faults  # noqa: E402

EXPECTED_POINTS = {"page": "#FFFFFF", "highlight0": "#FFFF6E", "highlight1": "#C8FAFF", "selection": "#FF0000"}


def main():
    failures = []
    points = {}
    runs = 0
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        for line in f:
            words = line.split()
            if len(words) == 5 and words[0] == "pixel":
                points[words[1]] = (int(words[2]), int(words[3]), words[4])
            elif len(words) == 2 and words[0] == "runs":
                runs = int(words[1])
    if len(sys.argv) < 3:
        return verdict("text flow", ["no screen taken"])
    dump = Dump(sys.argv[2])
    failures += whole_screen_faults(dump, "the text flow")
    for name, colour in EXPECTED_POINTS.items():
        if name not in points:
            failures.append("no %s point reported" % name)
            continue
        x, y, reported = points[name]
        if reported != colour:
            failures.append("%s: the program expects %s, the check %s" % (name, reported, colour))
        if dump.pixel(x, y) != colour:
            failures.append("%s at %d,%d is %s, not %s" % (name, x, y, dump.pixel(x, y), colour))
    # The justified paragraph takes several lines, then the centred line and
    # the two runs around the tab stop.
    if runs < 5:
        failures.append("only %d text runs laid out" % runs)
    return verdict("text flow", failures)


if __name__ == "__main__":
    sys.exit(main())

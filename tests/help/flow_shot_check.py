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
from screen_dump import verdict  # noqa: E402
from help_shot_checks import point_faults, reported_marks, screen_dump  # noqa: E402

EXPECTED_POINTS = {"page": "#FFFFFF", "highlight0": "#FFFF6E", "highlight1": "#C8FAFF", "selection": "#FF0000"}


def main():
    failures = []
    points, _, lines = reported_marks(sys.argv[1])
    runs = 0
    for words in lines:
        if len(words) == 2 and words[0] == "runs":
            runs = int(words[1])
    dump, screen_faults = screen_dump(sys.argv, "the text flow")
    if dump is None:
        return verdict("text flow", ["no screen taken"])
    failures += screen_faults
    failures += point_faults(dump, points, EXPECTED_POINTS)
    # The justified paragraph takes several lines, then the centred line and
    # the two runs around the tab stop.
    if runs < 5:
        failures.append("only %d text runs laid out" % runs)
    return verdict("text flow", failures)


if __name__ == "__main__":
    sys.exit(main())

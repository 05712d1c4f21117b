#!/usr/bin/env python3
"""Checks the links' screenshot: the click on the link showed topic 2, its
red mark shows red at its centre and its heading's text holds the heading
colour somewhere in its rectangle; the screen is no flat colour.

    links_shot_check.py REPORT XWD_SHOWN
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import verdict  # noqa: E402
from help_shot_checks import area_faults, point_faults, reported_marks, screen_dump  # noqa: E402

EXPECTED_POINTS = {"mark": "#FF0000"}
EXPECTED_AREAS = {"heading": "#C80000"}


def main():
    failures = []
    points, areas, lines = reported_marks(sys.argv[1])
    topic = None
    for words in lines:
        if len(words) == 2 and words[0] == "topic":
            topic = words[1]
    if topic != "2":
        failures.append("the click showed topic %s, not 2" % topic)
    dump, screen_faults = screen_dump(sys.argv, "the followed topic")
    if dump is None:
        return verdict("links", failures + ["no screen taken"])
    failures += screen_faults
    failures += point_faults(dump, points, EXPECTED_POINTS)
    failures += area_faults(dump, areas, EXPECTED_AREAS)
    return verdict("links", failures)


if __name__ == "__main__":
    sys.exit(main())

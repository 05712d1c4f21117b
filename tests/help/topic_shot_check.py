#!/usr/bin/env python3
"""Checks the topic run's screenshot: the red block shows red at its
centre, the page is white below the topic, the link's text holds the link
colour (green) somewhere in its rectangle, and the error marker was laid
out; the screen is no flat colour.

    topic_shot_check.py REPORT XWD_SHOWN
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import verdict  # noqa: E402
from help_shot_checks import area_faults, point_faults, reported_marks, screen_dump  # noqa: E402

EXPECTED_POINTS = {"block": "#FF0000", "page": "#FFFFFF"}
EXPECTED_AREAS = {"link": "#008000"}


def main():
    failures = []
    points, areas, lines = reported_marks(sys.argv[1])
    marker = ["marker", "1"] in lines
    dump, screen_faults = screen_dump(sys.argv, "the topic run")
    if dump is None:
        return verdict("topic run", ["no screen taken"])
    failures += screen_faults
    failures += point_faults(dump, points, EXPECTED_POINTS)
    failures += area_faults(dump, areas, EXPECTED_AREAS)
    if not marker:
        failures.append("the error marker was not laid out")
    return verdict("topic run", failures)


if __name__ == "__main__":
    sys.exit(main())

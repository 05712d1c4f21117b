#!/usr/bin/env python3
"""Checks the screenshot of a topic with a table and lists: the table's
left border is blue, the header and footer backgrounds show yellow and
green beside their text, the row divider below the header is black, the
page is white below the topic, and the nested bullet and the nested list's
first number hold black; the screen is no flat colour.

    table_shot_check.py REPORT XWD_SHOWN
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import verdict  # noqa: E402
from help_shot_checks import area_faults, point_faults, reported_marks, screen_dump  # noqa: E402

EXPECTED_POINTS = {
    "border": "#0000C8",
    "header": "#FFFF00",
    "footer": "#00C800",
    "divider": "#000000",
    "page": "#FFFFFF",
}
EXPECTED_AREAS = {"bullet": "#000000", "number": "#000000"}


def main():
    failures = []
    points, areas, _ = reported_marks(sys.argv[1])
    dump, screen_faults = screen_dump(sys.argv, "the tables and lists topic")
    if dump is None:
        return verdict("tables and lists", ["no screen taken"])
    failures += screen_faults
    failures += point_faults(dump, points, EXPECTED_POINTS)
    failures += area_faults(dump, areas, EXPECTED_AREAS)
    return verdict("tables and lists", failures)


if __name__ == "__main__":
    sys.exit(main())

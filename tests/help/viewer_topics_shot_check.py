#!/usr/bin/env python3
"""Checks the help viewer's screenshot after its start and Alt+Down: the
start showed topic 1, Alt+Down stepped to topic 2 with the contents tree
following, the heading's text shows its blue somewhere in its rectangle,
the page is white below the topic; the screen is no flat colour.

    viewer_topics_shot_check.py REPORT XWD_SHOWN
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import verdict  # noqa: E402
from help_shot_checks import holds_colour, screen_dump  # noqa: E402

HEADING = "#0000C8"
PAGE = "#FFFFFF"


def main():
    failures = []
    seen = {}
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        for line in f:
            words = line.split()
            if words:
                seen[words[0]] = words[1:]
    if seen.get("start") != ["1"]:
        failures.append("the start showed %s, not topic 1" % seen.get("start"))
    if seen.get("stepped") != ["2"]:
        failures.append("Alt+Down showed %s, not topic 2" % seen.get("stepped"))
    if seen.get("toc") != ["Editing", "cells"]:
        failures.append("the contents tree picked %s, not \"Editing cells\"" % seen.get("toc"))
    dump, screen_faults = screen_dump(sys.argv, "the viewer")
    if dump is None:
        return verdict("viewer topics", failures + ["no screen taken"])
    failures += screen_faults
    area = seen.get("area")
    if not area or len(area) != 6 or area[0] != "heading":
        failures.append("no heading area reported")
    else:
        left, top, right, bottom = (int(v) for v in area[1:5])
        if area[5] != HEADING:
            failures.append("heading: the program expects %s, the check %s" % (area[5], HEADING))
        if not holds_colour(dump, left, top, right, bottom, HEADING):
            failures.append("heading: no %s pixel in %d,%d-%d,%d" % (HEADING, left, top, right, bottom))
    pixel = seen.get("pixel")
    if not pixel or len(pixel) != 4 or pixel[0] != "page":
        failures.append("no page point reported")
    elif dump.pixel(int(pixel[1]), int(pixel[2])) != PAGE:
        failures.append("page at %s,%s is %s, not %s" % (pixel[1], pixel[2], dump.pixel(int(pixel[1]), int(pixel[2])), PAGE))
    return verdict("viewer topics", failures)


if __name__ == "__main__":
    sys.exit(main())

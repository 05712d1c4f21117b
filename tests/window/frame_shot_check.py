#!/usr/bin/env python3
"""Checks the own frame's screenshot: the window's caption, as the program
reported it, is a band of 23 rows of #99B4D1, and the band stops there.

    frame_shot_check.py REPORT XWD
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402

CAPTION_COLOUR = "#99B4D1"
CAPTION_HEIGHT = 23


def main():
    left, top, right, bottom = map(int, report(sys.argv[1])["caption"][:4])
    dump = Dump(sys.argv[2])
    failures = []
    x = left + 60
    for y in range(top, bottom + 1):
        if dump.pixel(x, y) != CAPTION_COLOUR:
            failures.append("caption row %d at x %d: %s" % (y, x, dump.pixel(x, y)))
    if bottom - top + 1 != CAPTION_HEIGHT:
        failures.append("caption height %d" % (bottom - top + 1))
    if dump.pixel(x, bottom + 1) == CAPTION_COLOUR:
        failures.append("the band runs on below the caption")
    print("caption %d,%d-%d,%d: band of %d rows" % (left, top, right, bottom, bottom - top + 1))
    return verdict("frame", failures)


if __name__ == "__main__":
    sys.exit(main())

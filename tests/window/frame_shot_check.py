#!/usr/bin/env python3
"""Checks the own frame's screenshot: the window's caption, as the program
reported it, is a band of 23 rows of #99B4D1 that stops there, with the
caption text "Frame Test" drawn in it and set as the window's own text;
the client area below is painted (white), not left black.

    frame_shot_check.py REPORT XWD
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import black_faults, caption_faults, commonest, hex_colour  # noqa: E402

CAPTION_COLOUR = "#99B4D1"
CAPTION_HEIGHT = 23
CAPTION_TEXT = "Frame Test"


def main():
    lines = report(sys.argv[1])
    caption = lines["caption"]
    left, top, right, bottom = map(int, caption[:4])
    client = tuple(map(int, lines["client"][:4]))
    dump = Dump(sys.argv[2])
    failures = []
    # The band's own colour over most of each row, from its top to its
    # bottom (the text and the buttons take the rest).
    for y in range(top, bottom + 1):
        own = sum(1 for x in range(left, right + 1) if dump.pixel(x, y) == CAPTION_COLOUR)
        if own < (right - left + 1) // 2:
            failures.append("caption row %d: only %d pixels of %s" % (y, own, CAPTION_COLOUR))
    x = left + 4
    if bottom - top + 1 != CAPTION_HEIGHT:
        failures.append("caption height %d" % (bottom - top + 1))
    if dump.pixel(x, bottom + 1) == CAPTION_COLOUR:
        failures.append("the band runs on below the caption")
    text_rect = tuple(map(int, lines["caption_text"][:4]))
    failures += caption_faults(dump, "frame", (left, top, right, bottom), text_rect, " ".join(caption[4:]),
                               CAPTION_TEXT, CAPTION_COLOUR)
    inside = (client[0] + 4, client[1] + 4, client[2] - 4, client[3] - 4)
    if hex_colour(commonest(dump, inside)) != "#FFFFFF":
        failures.append("the client area is %s, not painted white" % hex_colour(commonest(dump, inside)))
    print("caption %d,%d-%d,%d: band of %d rows" % (left, top, right, bottom, bottom - top + 1))
    failures += black_faults(Dump(sys.argv[2]), "the frame window")
    return verdict("frame", failures)


if __name__ == "__main__":
    sys.exit(main())

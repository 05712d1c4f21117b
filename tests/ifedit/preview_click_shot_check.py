#!/usr/bin/env python3
"""Checks the interface editor's previews in tabrellex on the screen: both
preview windows inside the editor and drawn; the first one's caption in
the active caption colour; after the left press on that caption the
editor's element sample (outside the previews) shows that colour, which it
did not before: the element list's current entry became "window caption
background-active", whose fill the sample draws.

    preview_click_shot_check.py REPORT XWD_EDITOR XWD_CLICKED
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import area_faults, colours, commonest, whole_screen_faults  # noqa: E402

# Pixels of the caption colour the element sample adds at the least.
SAMPLE_PIXELS = 150


def inside(rect, x, y):
    return rect[0] <= x <= rect[2] and rect[1] <= y <= rect[3]


def near(a, b):
    return max(abs(p - q) for p, q in zip(a, b)) <= 6


def count_outside(dump, client, holes, colour):
    n = 0
    for y in range(client[1], client[3] + 1):
        for x in range(client[0], client[2] + 1):
            if any(inside(h, x, y) for h in holes):
                continue
            if near(dump.rgb(x, y), colour):
                n += 1
    return n


def main():
    lines = report(sys.argv[1])
    before, after = (Dump(p) for p in sys.argv[2:4])
    failures = []
    for key in ("client", "preview1", "preview2", "click"):
        if key not in lines:
            return verdict("preview click", ["the program did not report %r" % key])
    client = tuple(map(int, lines["client"][:4]))
    previews = [tuple(map(int, lines[k][:4])) for k in ("preview1", "preview2")]
    x, y, hit = map(int, lines["click"][:3])
    for i, p in enumerate(previews):
        if not (client[0] <= p[0] and p[2] <= client[2] and client[1] <= p[1] and p[3] <= client[3]):
            failures.append("preview %d %s is not inside the editor %s" % (i + 1, p, client))
        failures += area_faults(before, "preview %d" % (i + 1), p)
    if hit != 2:
        failures.append("the clicked point's hit code is %d, not the caption's (HTCAPTION 2)" % hit)
    if not inside(previews[0], x, y):
        failures.append("the click %d,%d is not on the first preview %s" % (x, y, previews[0]))
    band = (previews[0][0] + 2, y - 2, (previews[0][0] + previews[0][2]) // 2, y + 2)
    caption = commonest(before, band)
    if caption is None:
        return verdict("preview click", failures + ["no caption pixels at the click"])
    first_before = count_outside(before, client, previews, caption)
    first_after = count_outside(after, client, previews, caption)
    print("caption colour %s: %d pixels outside the previews before, %d after" % (caption, first_before, first_after))
    if first_after - first_before < SAMPLE_PIXELS:
        failures.append("after the caption click the element sample does not show the caption colour %s "
                        "(%d pixels before, %d after)" % (caption, first_before, first_after))
    # The preview stayed where it was: its caption is still there.
    if not near(commonest(after, band), caption):
        failures.append("the first preview's caption is gone after the click")
    failures += whole_screen_faults(after, "after the click")
    return verdict("preview click", failures)


if __name__ == "__main__":
    sys.exit(main())

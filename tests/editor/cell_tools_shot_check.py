#!/usr/bin/env python3
"""Checks the CSV window in the cell swap mode: the table (white here)
above, the mode notice across the bottom of the document (not the table's
white, its text drawn), and the mode's picture at the notice's left end
(drawn in more than one colour, not the notice's own ground). The
window's own text is the one wanted.

    cell_tools_shot_check.py REPORT XWD_SWAP
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import title_faults, whole_screen_faults  # noqa: E402

WHITE = "#FFFFFF"


def colours(dump, x0, y0, x1, y1):
    seen = {}
    for y in range(y0, y1):
        for x in range(x0, x1):
            p = dump.pixel(x, y)
            seen[p] = seen.get(p, 0) + 1
    return seen


def main():
    fields = list(map(int, report(sys.argv[1])["swap"][:12]))
    left, top, right, bottom = fields[0:4]
    nl, nt, nr, nb = fields[4:8]
    pl, pt, pr, pb = fields[8:12]
    swap = Dump(sys.argv[2])
    failures = []
    if not (left <= nl < nr <= right and top < nt < nb <= bottom and nb - nt >= 12):
        failures.append("the notice %r is not at the bottom of the client area %r" % (fields[4:8], fields[0:4]))
    if not (nl <= pl < pr <= nr and nt <= pt < pb <= nb and pr - pl >= 8):
        failures.append("the picture %r is not inside the notice %r" % (fields[8:12], fields[4:8]))
    # The table above the notice.
    if swap.pixel(left + 300, nt - 20) != WHITE:
        failures.append("no table above the notice at %d,%d (%s)" % (left + 300, nt - 20, swap.pixel(left + 300, nt - 20)))
    # The notice: its ground (the most common colour right of the picture)
    # is not the table's white, and its text is drawn on it.
    ground = colours(swap, pr + 4, nt + 1, nr - 2, nb - 1)
    if not ground:
        failures.append("no notice right of the picture")
    else:
        main_colour = max(ground, key=ground.get)
        if main_colour == WHITE:
            failures.append("the notice is the table's white")
        if len(ground) < 2:
            failures.append("no text drawn in the notice (%s only)" % main_colour)
        picture = colours(swap, pl, pt, pr, pb)
        others = sum(n for c, n in picture.items() if c != main_colour)
        if len(picture) < 2 or others < (pr - pl) * (pb - pt) // 10:
            failures.append("the mode's picture is not drawn (%d colours, %d other pixels)" % (len(picture), others))
    failures += whole_screen_faults(swap, "the cell swap mode")
    failures += title_faults(swap, "the main window", sys.argv[1], "swap", "Tabrelle - new file.csv")
    return verdict("cell swap mode", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the tree's screenshot: the collapsed branch's square holds a plus
in the lines' colour (a vertical arm above the centre), the connector runs
in that colour, the current branch's label shows its highlight blended
into the background, and the picture's square is not background.
The window's own text is "Tree Test" and its caption band shows it.

    tree_shot_check.py REPORT XWD
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import black_faults, title_faults  # noqa: E402


def main():
    lines = report(sys.argv[1])
    dump = Dump(sys.argv[2])
    failures = []
    background = lines["background"][0]
    l, t, r, b = map(int, lines["plus"][:4])
    colour = lines["plus"][4]
    cx = (l + r) // 2
    if dump.pixel(l, (t + b) // 2) != colour:
        failures.append("the square has no edge of %s" % colour)
    if colour not in [dump.pixel(x, t + 3) for x in range(cx - 1, cx + 2)]:
        failures.append("no vertical arm of the plus")
    x, y1, y2 = map(int, lines["line"][:3])
    line = [dump.pixel(x, y) for y in range(y1, y2 + 1)]
    if line.count(colour) < len(line) // 2:
        failures.append("no connector at x %d" % x)
    l, t, r, b = map(int, lines["current"][:4])
    inside = dump.pixel(r - 3, (t + b) // 2)
    if inside == background:
        failures.append("the current branch has no highlight")
    l, t, r, b = map(int, lines["picture"][:4])
    square = [dump.pixel(x, y) for x in range(l, r + 1) for y in range(t, b + 1)]
    if square.count(background) == len(square):
        failures.append("no picture")
    failures += black_faults(Dump(sys.argv[2]), "the tree window")
    failures += title_faults(Dump(sys.argv[2]), "the tree window", sys.argv[1], "window", "Tree Test")
    return verdict("tree", failures)


if __name__ == "__main__":
    sys.exit(main())

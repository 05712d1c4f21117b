#!/usr/bin/env python3
"""Checks the edit boxes' screenshot: the selected line holds its
highlight colour and other pixels (the text), the Copy button, both scroll
bars and the label are drawn (more than one colour each), and the header
band is filled with its surface colour with its text on it.
The window's own text is "Edit Box Test" and its caption band shows it.

    editbox_shot_check.py REPORT XWD
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import black_faults, title_faults, controls_faults, reported_controls  # noqa: E402


def pixels(dump, rect):
    l, t, r, b = rect
    return [dump.pixel(x, y) for x in range(l, r + 1) for y in range(t, b + 1)]


def main():
    lines = report(sys.argv[1])
    dump = Dump(sys.argv[2])
    failures = []
    for word in ("selection", "button", "vbar", "hbar", "band", "label"):
        rect = tuple(map(int, lines[word][:4]))
        if rect[2] < rect[0] or rect[3] < rect[1]:
            failures.append("no %s on the screen" % word)
            continue
        seen = pixels(dump, rect)
        if len(set(seen)) < 2:
            failures.append("the %s is one plain colour %s" % (word, seen[0]))
        if word in ("selection", "band"):
            colour = lines[word][4]
            share = seen.count(colour) / len(seen)
            if share < 0.3:
                failures.append("the %s holds %.0f%% of %s" % (word, share * 100, colour))
    failures += black_faults(Dump(sys.argv[2]), "the edit boxes window")
    failures += title_faults(Dump(sys.argv[2]), "the edit boxes window", sys.argv[1], "window", "Edit Box Test")
    failures += controls_faults(Dump(sys.argv[2]), "the edit boxes window", reported_controls(sys.argv[1], "window"))
    return verdict("edit boxes", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the help search's screenshot: the search typed into the box found
the two topics with "cells", listed by title ("Backups" before "Printing");
the first result was shown; its hit carries the highlight colour somewhere
in its rectangle; the results list is drawn (not one flat colour); the
screen is no flat colour.

    search_shot_check.py REPORT XWD_SEARCHED
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import verdict  # noqa: E402
from help_shot_checks import holds_colour, screen_dump  # noqa: E402

EXPECTED_RESULTS = ["Backups", "Printing"]
HIGHLIGHT_COLOUR = "#FFFF6E"


def main():
    failures = []
    results, shown, highlight, listed = [], None, None, None
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        for line in f:
            words = line.split()
            if len(words) >= 3 and words[0] == "result":
                results.append(" ".join(words[2:]))
            elif len(words) >= 2 and words[0] == "shown":
                shown = " ".join(words[1:])
            elif len(words) == 6 and words[0] == "highlight":
                highlight = tuple(int(w) for w in words[1:5]) + (words[5],)
            elif len(words) == 5 and words[0] == "list":
                listed = tuple(int(w) for w in words[1:5])
    if results != EXPECTED_RESULTS:
        failures.append("results %s, not %s" % (results, EXPECTED_RESULTS))
    if shown != EXPECTED_RESULTS[0]:
        failures.append("the topic shown is %s, not %s" % (shown, EXPECTED_RESULTS[0]))
    dump, screen_faults = screen_dump(sys.argv, "the help search")
    if dump is None:
        return verdict("help search", failures + ["no screen taken"])
    failures += screen_faults
    if highlight is None:
        failures.append("no highlight reported")
    else:
        left, top, right, bottom, colour = highlight
        if colour != HIGHLIGHT_COLOUR:
            failures.append("highlight: the program expects %s, the check %s" % (colour, HIGHLIGHT_COLOUR))
        if not holds_colour(dump, left, top, right, bottom, HIGHLIGHT_COLOUR):
            failures.append("no %s pixel in the hit %d,%d-%d,%d" % (HIGHLIGHT_COLOUR, left, top, right, bottom))
    if listed is None:
        failures.append("no results list reported")
    else:
        left, top, right, bottom = listed
        colours = {dump.pixel(x, y) for y in range(top, bottom + 1, 2) for x in range(left, right + 1, 2)}
        if len(colours) < 2:
            failures.append("the results list %d,%d-%d,%d is one flat colour" % listed)
    return verdict("help search", failures)


if __name__ == "__main__":
    sys.exit(main())

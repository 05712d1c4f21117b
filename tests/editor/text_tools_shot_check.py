#!/usr/bin/env python3
"""Checks the Unicode character map and the regex tester over the CSV main
window. The map: a window of its own titled "Unicode Character Map", its
grid drawing characters in framed cells over most of its area beside its
painted scroll bar, the focused
cell in its blue-grey focus colour, "Insert" and "Exit" showing their
captions. The tester: a window titled "Regex Tester", its heading strip
reading "3 Matches" in the green scheme, its results box holding text and
"Evaluate" showing its caption.

    text_tools_shot_check.py REPORT XWD_UNICODE XWD_REGEX
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import report, verdict  # noqa: E402
from screen_checks import (area_faults, colours, controls_faults, drawn, on_screen_faults,  # noqa: E402
                           reported_controls, screens_faults, title_faults)

# The focus cell's colour (0xFC8080 with red in the low byte) and the
# green scheme's first colour (0x228622), as RGB.
FOCUS_RGB = (0x80, 0x80, 0xFC)
GREEN_RGB = (0x22, 0x86, 0x22)


def near(c, wanted, tolerance=12):
    return max(abs(a - b) for a, b in zip(c, wanted)) <= tolerance


def share_of(dump, rect, wanted):
    counts = colours(dump, rect)
    total = sum(counts.values())
    return sum(n for c, n in counts.items() if near(c, wanted)) / total if total else 0.0


def unicode_faults(path, dump):
    r = report(path)
    window = tuple(map(int, r["unicode"][:4]))
    grid = tuple(map(int, r["grid"][1:5]))
    focus = tuple(map(int, r["focus"][1:5]))
    bar = tuple(map(int, r["bar"][1:5]))
    faults = on_screen_faults(dump, "the map", window, 250, 250)
    faults += area_faults(dump, "the map's grid", grid, most=0.9)
    # Characters and codes in many cells: far more ink than one line of text.
    ink = drawn(dump, grid)
    if ink < 2000:
        faults.append("the map's grid shows only %d drawn pixels" % ink)
    if bar[2] - bar[0] < 3 or bar[1] > grid[1] + 4 or bar[3] < grid[3] - 4:
        faults.append("the scroll bar %r does not run beside the grid %r" % (bar, grid))
    faults += area_faults(dump, "the map's scroll bar", bar, most=0.99)
    if share_of(dump, focus, FOCUS_RGB) < 0.3:
        faults.append("the focused cell %r is not in the focus colour" % (focus,))
    faults += controls_faults(dump, "the map", reported_controls(path, "unicode"))
    faults += title_faults(dump, "the map", path, "unicode", "Unicode Character Map")
    return faults


def regex_faults(path, dump):
    r = report(path)
    window = tuple(map(int, r["regex"][:4]))
    banner = tuple(map(int, r["banner"][1:5]))
    banner_text = " ".join(r["banner"][5:])
    results = tuple(map(int, r["results"][1:5]))
    faults = on_screen_faults(dump, "the tester", window, 300, 200)
    if banner_text != "3 Matches":
        faults.append("the heading reads %r, not '3 Matches'" % banner_text)
    if share_of(dump, banner, GREEN_RGB) < 0.2:
        faults.append("the heading %r is not in the green scheme" % (banner,))
    if drawn(dump, banner) < 30:
        faults.append("the heading shows no text")
    if drawn(dump, results) < 120:
        faults.append("the results box %r shows no results" % (results,))
    faults += controls_faults(dump, "the tester", reported_controls(path, "regex"))
    faults += title_faults(dump, "the tester", path, "regex", "Regex Tester")
    return faults


def main():
    failures = screens_faults(sys.argv[1], sys.argv[2:], [(unicode_faults, "the map"), (regex_faults, "the tester")])
    return verdict("text tools", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the surface editor's and the texture browser's screenshots.

The first screen shows "Surface Editor - Window" with its caption drawn
and the sample painted as the cylinder's triple vertical gradient: grey at
the top, a lighter band below it and the darkest colour at the bottom, the
reported colours 2 lighter and 4 darker than colour 1. The second shows
"Texture Browser" with the three names drawn in the order brick, Marble,
Wood, each sample painted with its texture: wood dark, marble light, brick
red.

    surface_texture_shot_check.py REPORT XWD_EDITOR XWD_BROWSER
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import verdict  # noqa: E402
from screen_checks import controls_faults, lines, reported_controls, window_screens  # noqa: E402

WINDOW = (20, 8, 20 + 600 - 1, 8 + 464 - 1)
STATES = [("editor", "Surface Editor - Window", "the surface editor"),
          ("browser", "Texture Browser", "the texture browser")]


def light(rgb):
    return sum(rgb) / 3.0


def mean(dump, rect):
    left, top, right, bottom = rect
    total, n = [0, 0, 0], 0
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            for i, c in enumerate(dump.rgb(x, y)):
                total[i] += c
            n += 1
    return tuple(t / n for t in total) if n else (0, 0, 0)


def sample_faults(path, dump):
    rows = [w for w in lines(path) if w[:2] == ["sample", "editor"]]
    if len(rows) != 1:
        return ["the editor's sample was not reported"]
    left, top, right, bottom = map(int, rows[0][2:6])
    c1, c2, c4 = (tuple(int(h[i:i + 2], 16) for i in (0, 2, 4)) for h in rows[0][6:9])
    faults = []
    if not light(c2) > light(c1) > light(c4):
        faults.append("the cylinder's colours %s %s %s are not lighter/darker as wanted" % (c1, c2, c4))
    x = (left + right) // 2
    inner = range(top + 4, bottom - 3)
    column = [dump.rgb(x, y) for y in inner]
    if len(column) < 10:
        return faults + ["the sample is only %d pixels high" % len(column)]
    top_colour, bottom_colour = column[0], column[-1]
    lightest = max(column, key=light)
    if max(abs(a - b) for a, b in zip(top_colour, c1)) > 24:
        faults.append("the sample's top is %s, not colour 1 %s" % (top_colour, c1))
    if light(lightest) < light(top_colour) + 20:
        faults.append("no band lighter than the top in the sample (lightest %s)" % (lightest,))
    if light(bottom_colour) > light(top_colour) - 20:
        faults.append("the sample's bottom %s is not darker than its top %s" % (bottom_colour, top_colour))
    return faults


def browser_faults(path, dump):
    faults = []
    controls = reported_controls(path, "browser")
    names = [c[1] for c in controls]
    if names != ["brick", "Marble", "Wood"]:
        faults.append("the browser lists %r, not brick, Marble, Wood" % names)
    faults += controls_faults(dump, "the texture browser", controls, minimum=6)
    for words in lines(path):
        if words[:2] != ["texture", "browser"] or len(words) < 7:
            continue
        left, top, right, bottom = map(int, words[2:6])
        colour = mean(dump, (left + 4, top + 4, right - 4, bottom - 4))
        name = words[6]
        if name == "Wood" and light(colour) > 90:
            faults.append("the Wood sample is not dark: %s" % (colour,))
        if name == "Marble" and light(colour) < 190:
            faults.append("the Marble sample is not light: %s" % (colour,))
        if name == "brick" and not colour[0] > colour[1] + 40:
            faults.append("the brick sample is not red: %s" % (colour,))
    return faults


def main():
    path = sys.argv[1]
    failures = []
    for state, what, dump in window_screens(path, sys.argv[2:], STATES, lambda state: WINDOW, failures):
        if state == "editor":
            failures += sample_faults(path, dump)
        else:
            failures += browser_faults(path, dump)
    return verdict("surface editor and texture browser", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the help viewer that F1 in the editor program starts, in a
640x480 virtual desktop: after the first F1 exactly one window of the class
"NQF Help Window" shows, 0.8 of the screen in each direction, with the side
pane's contents tree filled from the help document (its entries, the first
of which is "Introduction", drawn as dark text on the pane's light ground
below the pane's folder heading); after a second F1 still exactly one such
window, in front and painted the same way.

    help_viewer_shot_check.py REPORT XWD_VIEWER XWD_AGAIN
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
import screen_checks  # noqa: E402
from screen_dump import Dump, verdict  # noqa: E402

SCREEN = (640, 480)
SHARE = 0.8
# The first contents entry of the program's help document.
FIRST_ENTRY = "Introduction"


def reported(path, state):
    for words in screen_checks.lines(path):
        if words and words[0] == state:
            return [int(w) for w in words[1:]]
    return None


def viewer_faults(path, dump, state):
    faults = []
    line = reported(path, state)
    pane = reported(path, "pane")
    if not line or len(line) != 5 or not pane or len(pane) != 4:
        return ["%s: the viewer was not reported" % state]
    left, top, right, bottom, count = line
    if count != 1:
        faults.append("%s: %d viewer windows, not one" % (state, count))
    # The client area of a window 0.8 of the screen (less its frame and caption).
    width, height = right - left + 1, bottom - top + 1
    if not (SCREEN[0] * SHARE - 40 <= width <= SCREEN[0] * SHARE):
        faults.append("%s: the viewer's client is %d wide, not about %d" % (state, width, SCREEN[0] * SHARE))
    if not (SCREEN[1] * SHARE - 60 <= height <= SCREEN[1] * SHARE):
        faults.append("%s: the viewer's client is %d high, not about %d" % (state, height, SCREEN[1] * SHARE))
    # Black text, the buttons' and the document view's frames are drawn in
    # pure black too: a window left unpainted would be black throughout.
    faults += screen_checks.black_faults(dump, state, (left, top, right, bottom), most=0.15)
    # The tree's entries: dark text below the folder heading, on a light ground.
    pl, pt, pr, pb = pane
    tree = (pl + 2, pt + 24, pr - 2, pb - 2)
    ground = screen_checks.commonest(dump, tree)
    if ground is None or sum(ground) < 3 * 0xA0:
        faults.append("%s: the side pane's ground %s is not light" % (state, ground))
    ink = screen_checks.drawn(dump, tree)
    if ink < screen_checks.text_pixels_wanted(FIRST_ENTRY):
        faults.append("%s: only %d text pixels in the contents tree %s" % (state, ink, tree))
    return faults


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    path = sys.argv[1]
    failures = []
    for state, dump_path in (("viewer", sys.argv[2]), ("again", sys.argv[3])):
        dump = Dump(dump_path)
        failures += viewer_faults(path, dump, state)
        failures += screen_checks.whole_screen_faults(dump, state)
    return verdict("help viewer", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the pickers' screenshots and report. The first screen shows
"Choose Directory" with its caption text drawn, the prompt's text drawn in
its place and a window that is not one flat colour (the tree and the
buttons drawn). The second shows "Choose Files" likewise, the current-path
box showing the folder and the three checked names.

    picker_shot_check.py REPORT XWD_DIRECTORY XWD_FILES
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import verdict  # noqa: E402
from screen_checks import controls_faults, reported_controls, window_screens  # noqa: E402

# The window's place on the screen (the program's own numbers).
WINDOW = (20, 20, 20 + 580 - 1, 20 + 420 - 1)
STATES = [("directory", "Choose Directory", "the folder picker"), ("files", "Choose Files", "the file picker")]


def main():
    path = sys.argv[1]
    failures = []
    for state, what, dump in window_screens(path, sys.argv[2:], STATES, lambda state: WINDOW, failures):
        controls = reported_controls(path, state)
        if len(controls) != 1:
            failures.append("%s: %d controls reported, not 1" % (what, len(controls)))
        failures += controls_faults(dump, what, controls)
        if state == "files" and controls and not controls[0][1].endswith("a.csv;b.csv;c.tsv"):
            failures.append("%s: the current path reads %r" % (what, controls[0][1]))
    return verdict("pickers", failures)


if __name__ == "__main__":
    sys.exit(main())

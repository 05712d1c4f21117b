#!/usr/bin/env python3
"""Checks the choosers' screenshots and report. The first screen shows the
dialog "Choosers" with its caption text drawn, each chooser's text drawn
inside its box and a Browse button beside each (caption and picture drawn,
not one flat colour). The second screen shows the file chooser's context
menu open, standing out below the dialog: not black, its entries drawn,
and the entries the program read from the menu begin with the chooser's
own ("Browse for file", "Copy file", "Explore folder").

    chooser_shot_check.py REPORT XWD_SHOWN XWD_MENU
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import (black_faults, controls_faults, drawn, lines, reported_controls,  # noqa: E402
                           text_pixels_wanted, title_faults, whole_screen_faults)

OWN_ENTRIES = ["Browse for file\tCtrl+B", "Copy file", "Explore folder"]


def main():
    path = sys.argv[1]
    words = lines(path)
    failures = []
    shown = Dump(sys.argv[2])
    failures += whole_screen_faults(shown, "the dialog")
    failures += black_faults(shown, "the dialog")
    failures += title_faults(shown, "the dialog", path, "shown", "Choosers")
    controls = reported_controls(path, "shown")
    if len(controls) != 2:
        failures.append("%d choosers reported, not 2" % len(controls))
    failures += controls_faults(shown, "the dialog", controls)
    buttons = [tuple(map(int, w[2:6])) for w in words if len(w) == 6 and w[0] == "browse" and w[1] == "shown"]
    if len(buttons) != 2:
        failures.append("%d Browse buttons reported, not 2" % len(buttons))
    for rect in buttons:
        left, top, right, bottom = rect
        if right - left < 8 or bottom - top < 8:
            failures.append("the Browse button %s is too small" % (rect,))
        elif drawn(shown, (left + 2, top + 2, right - 2, bottom - 2)) < text_pixels_wanted("Browse") // 2:
            failures.append("the Browse button %s shows no caption or picture" % (rect,))

    entries = [line.split(" ", 1)[1] if " " in line else "" for line in open(path).read().splitlines()
               if line.startswith("entry ")]
    if entries[:len(OWN_ENTRIES)] != OWN_ENTRIES:
        failures.append("the menu begins %r, not %r" % (entries[:len(OWN_ENTRIES)], OWN_ENTRIES))
    menu_lines = [w for w in words if w[0] == "menu" and len(w) == 5]
    if not menu_lines:
        failures.append("the menu never showed")
    elif len(sys.argv) > 3:
        menu = Dump(sys.argv[3])
        left, top, right, bottom = map(int, menu_lines[0][1:5])
        failures += black_faults(menu, "the menu", (left, top, right, bottom), 0.2)
        ink = drawn(menu, (left + 2, top + 2, right - 2, bottom - 2))
        wanted = sum(text_pixels_wanted(e.split("\t")[0]) for e in OWN_ENTRIES) // 2
        if ink < wanted:
            failures.append("the menu %s shows %d drawn pixels, %d wanted" % ((left, top, right, bottom), ink, wanted))
    else:
        failures.append("no screen of the menu")
    return verdict("choosers", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the macro manager opened by Ctrl+Shift+M in the multiline editor of the
CSV main window: a window of its own on the screen over the CSV window,
titled "Macro Manager",
its caption text drawn, a table of the eleven fixed slots under its four
column headings ("Slot", "Macro", "Hotkey-Play", "Hotkey-Record"), slot 0
with its hotkeys and slot 1 with the macro stored beforehand, the table's
buttons Add, Delete, Play and Record and the window's OK, Cancel and Help,
each showing its caption.

    macro_manager_shot_check.py REPORT XWD_MANAGER
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import (area_faults, controls_faults, reported_controls, title_faults,  # noqa: E402
                           whole_screen_faults)

WANTED = ["Add", "Delete", "Play", "Record", "OK", "Cancel", "Help",
          "Slot", "Macro", "Hotkey-Play", "Hotkey-Record",
          "0", "", "Ctrl+Shift+P", "Ctrl+Shift+R",
          "1", "Ctrl+Home,H,i", "Alt+1", "Shift+Alt+1"]


def main():
    fields = report(sys.argv[1])
    left, top, right, bottom = map(int, fields["manager"][:4])
    dump = Dump(sys.argv[2])
    failures = []
    if not (0 <= left < right < dump.width and 0 <= top < bottom < dump.height):
        failures.append("the manager %r is not on the screen" % [left, top, right, bottom])
    if right - left < 250 or bottom - top < 200:
        failures.append("the manager %r is too small for its table" % [left, top, right, bottom])
    main = list(map(int, fields["main"][:4]))
    if not (main[0] < right and left < main[2] and main[1] < bottom and top < main[3]):
        failures.append("the manager %r does not lie over the CSV window %r" % ([left, top, right, bottom], main))
    rows = int(fields["rows"][0])
    if rows != 11:
        failures.append("%d rows, not the eleven fixed slots" % rows)
    controls = reported_controls(sys.argv[1], "manager")
    captions = [c[1] for c in controls]
    if captions != WANTED:
        failures.append("controls reported %r, not %r" % (captions, WANTED))
    for name, caption, rect in controls:
        l, t, r, b = rect
        if not (left <= l and r <= right and top <= t and b <= bottom):
            failures.append("the control %s %r lies outside the manager" % (name, rect))
    # The empty macro cell of slot 0 shows nothing to count.
    failures += controls_faults(dump, "the manager", [c for c in controls if len(c[1]) > 1], minimum=6)
    failures += area_faults(dump, "the manager", (left, top, right, bottom))
    failures += whole_screen_faults(dump, "the manager")
    failures += title_faults(dump, "the manager", sys.argv[1], "manager", "Macro Manager")
    return verdict("manager", failures)


if __name__ == "__main__":
    sys.exit(main())

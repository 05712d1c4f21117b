#!/usr/bin/env python3
"""Checks the dialog's screenshot and report: the edit box shows the skin's
edit box background colour, Tab moved the focus from the edit box
to the check box, and the runs ended with their keys' results: Enter -2
(OK), Escape -4, Space on the third button (the form's control 2) 3. The screen taken
once the runs are over shows the close: the desktop without the dialog
(not a blank screen). The first run shows its title "Dialog" in its
caption and the captions of its buttons OK, Cancel and Third.

    dialog_shot_check.py REPORT XWD_SHOWN XWD_DONE
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import controls_faults, reported_controls, title_faults, whole_screen_faults  # noqa: E402


EXPECTED = {"tab": "1", "enter": "-2", "escape": "-4", "space": "3"}


def main():
    lines = report(sys.argv[1])
    dump = Dump(sys.argv[2])
    failures = []
    x, y, colour = int(lines["shown"][0]), int(lines["shown"][1]), lines["shown"][2]
    if dump.pixel(x, y) != colour:
        failures.append("the edit box at %d,%d is %s, not %s" % (x, y, dump.pixel(x, y), colour))
    failures += whole_screen_faults(dump, "the dialog")
    # Its title drawn in its caption, and each button's caption inside it
    # (the backquote hotkey mark is not drawn).
    failures += title_faults(dump, "the dialog", sys.argv[1], "shown", "Dialog")
    buttons = [(n.replace("`", ""), c.replace("`", ""), r) for n, c, r in reported_controls(sys.argv[1], "shown")]
    if sorted(c for _, c, _ in buttons) != ["Cancel", "OK", "Third"]:
        failures.append("the dialog's buttons %r" % [c for _, c, _ in buttons])
    failures += controls_faults(dump, "the dialog", buttons)
    if len(sys.argv) > 3:
        done = Dump(sys.argv[3])
        failures += whole_screen_faults(done, "after the close")
        if done.pixel(x, y) == colour:
            failures.append("after the close the edit box still shows at %d,%d" % (x, y))
    else:
        failures.append("no screen after the close")
    for key, value in EXPECTED.items():
        if key not in lines:
            failures.append("no %s line" % key)
        elif lines[key][0] != value:
            failures.append("%s gave %s, not %s" % (key, lines[key][0], value))
    return verdict("dialog", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the calculator over the CSV main window: a window of its own on
the screen titled "Calculator", its caption text drawn, its display
showing the result 42 and each captioned keypad button showing its
caption.

    calculator_shot_check.py REPORT XWD_CALCULATOR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import controls_faults, on_screen_faults, reported_controls, window_screen_faults  # noqa: E402


def main():
    window = tuple(map(int, report(sys.argv[1])["calculator"][:4]))
    dump = Dump(sys.argv[2])
    failures = on_screen_faults(dump, "the calculator", window, 120, 150, "is too small for its keypad")
    controls = reported_controls(sys.argv[1], "calculator")
    if len(controls) != 25:
        failures.append("%d controls reported, not the display and 24 captioned buttons" % len(controls))
    display = [c for c in controls if c[0] == "42"]
    if not display:
        failures.append("the display does not show 42: %r" % [c[0] for c in controls[:1]])
    # A lone point leaves too few pixels to count as a caption.
    failures += controls_faults(dump, "the calculator", [c for c in controls if c[1] != "."], minimum=6)
    failures += window_screen_faults(dump, "the calculator", sys.argv[1], "calculator", "Calculator", window)
    return verdict("calculator", failures)


if __name__ == "__main__":
    sys.exit(main())

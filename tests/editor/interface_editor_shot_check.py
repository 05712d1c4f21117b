#!/usr/bin/env python3
"""Checks the interface editor opened from the editor program's Interface
menu command, on its "Controls\\Font" page: a window titled "Quillox
Configuration" (its own text, as the taskbar shows it), of most of the
640x480 desktop, painted (not black) with drawn content in the left two
thirds of its width (the category tree and the page's controls; the
preview group on the right stays empty until the previews exist).

Then the same window after "12" was typed into "Control font size",
still painted, and the question "Save changes?" that closing it asks: a
box of its own over the editor, painted.

    interface_editor_shot_check.py REPORT XWD_EDITOR XWD_FONT12 XWD_QUESTION
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import area_faults, black_faults  # noqa: E402


def window_faults(shot, what, left, top, right, bottom, parts):
    """Drawn content in each of the first PARTS thirds of the width, and no
    unpainted (black) area; black text and frame lines are a few per cent."""
    failures = []
    left, top = max(left, 0), max(top, 0)
    right, bottom = min(right, 639), min(bottom, 479)
    width = right - left
    for part in range(parts):
        rect = (left + part * width // 3, top, left + (part + 1) * width // 3, bottom)
        failures += area_faults(shot, what, rect)
    failures += black_faults(shot, what, (left, top, right, bottom), most=0.15)
    return failures


def main():
    lines = report(sys.argv[1])
    fields = lines["editor"]
    left, top, right, bottom = map(int, fields[:4])
    title = " ".join(fields[4:])
    shot = Dump(sys.argv[2])
    failures = []
    if title != "Quillox Configuration":
        failures.append("window text %r" % title)
    if right - left < 400 or bottom - top < 300:
        failures.append("the window is only %dx%d" % (right - left, bottom - top))
    failures += window_faults(shot, "interface editor", left, top, right, bottom, 2)
    left, top, right, bottom = map(int, lines["font12"][:4])
    failures += window_faults(Dump(sys.argv[3]), "interface editor at 12 points", left, top, right, bottom, 2)
    fields = lines["question"]
    left, top, right, bottom = map(int, fields[:4])
    if " ".join(fields[4:]) != "Save changes?":
        failures.append("question titled %r" % " ".join(fields[4:]))
    if right - left < 150 or bottom - top < 60:
        failures.append("the question is only %dx%d" % (right - left, bottom - top))
    failures += window_faults(Dump(sys.argv[4]), "save question", left, top, right, bottom, 1)
    return verdict("interface editor", failures)


if __name__ == "__main__":
    sys.exit(main())

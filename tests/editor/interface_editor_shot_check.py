#!/usr/bin/env python3
"""Checks the interface editor opened from the editor program's Interface
menu command, on its "Controls\\Font" page: a window titled "Quillox
Configuration" (its own text, as the taskbar shows it), of most of the
640x480 desktop, painted (not black) with drawn content in the left two
thirds of its width (the category tree and the page's controls; the
preview group on the right stays empty until the previews exist).

    interface_editor_shot_check.py REPORT XWD_EDITOR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import area_faults, black_faults  # noqa: E402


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
    left, top = max(left, 0), max(top, 0)
    right, bottom = min(right, 639), min(bottom, 479)
    width = right - left
    for part in range(2):
        rect = (left + part * width // 3, top, left + (part + 1) * width // 3, bottom)
        failures += area_faults(shot, "interface editor", rect)
    # Black text and frame lines are a few per cent; an unpainted window is
    # black all over.
    failures += black_faults(shot, "interface editor", (left, top, right, bottom), most=0.15)
    return verdict("interface editor", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the Create Column dialog opened from the Column menu's command:
its caption, heading, field labels, check boxes and buttons (from the
program's report), and on the screen a dialog of its size whose controls
are drawn (no large area of one colour where the fields and buttons stand).

    create_column_shot_check.py REPORT XWD_CREATE
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import area_faults, black_faults  # noqa: E402

def main():
    lines = report(sys.argv[1])
    left, top, right, bottom = map(int, lines["create"][:4])
    texts = " ".join(lines["texts"]).split("|")
    shot = Dump(sys.argv[2])
    failures = []
    expected = [
        "Create Column",
        "Please specify the details for the new column.",
        "Name:,Sort method:,Alignment:,Insert after:,Don't print,Don't export to HTML",
    ]
    if texts[:3] != expected:
        failures.append("window texts %r" % texts)
    buttons = texts[3].split(",") if len(texts) > 3 else []
    for button in ("OK", "Cancel", "Another"):
        if button not in buttons:
            failures.append("no %s button in %r" % (button, buttons))
    if right - left < 300 or bottom - top < 150:
        failures.append("the dialog is only %dx%d" % (right - left, bottom - top))
    # The dialog is painted: not black, and each third of its client area
    # holds drawn controls (no one colour covers it).
    height = bottom - top
    for part in range(3):
        rect = (left, top + part * height // 3, right - 1, top + (part + 1) * height // 3)
        failures += area_faults(shot, "create column dialog", rect)
    failures += black_faults(shot, "create column dialog", (left, top, right - 1, bottom - 1))
    return verdict("create column dialog", failures)


if __name__ == "__main__":
    sys.exit(main())

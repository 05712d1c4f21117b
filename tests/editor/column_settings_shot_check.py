#!/usr/bin/env python3
"""Checks the Column Settings dialog opened from the Table menu's command
over a four-column document: its caption, the settings table's headings,
one row per column preset from the column (the right-aligned price, the
notes left out of printing), its buttons (from the program's report), and
on the screen a dialog of its size whose table and buttons are drawn (no
large area of one colour where they stand).

    column_settings_shot_check.py REPORT XWD_SETTINGS
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import area_faults, black_faults  # noqa: E402

HEADINGS = "Column,Sort Method,Alignment,Hidden,No Export,No Print"
ROWS = [
    "Name/Text (case insensitive)/Left/0/0/0",
    "Price/Text (case insensitive)/Right/0/0/0",
    "Stock/Text (case insensitive)/Left/0/0/0",
    "Notes/Text (case insensitive)/Left/0/0/1",
]


def main():
    lines = report(sys.argv[1])
    left, top, right, bottom = map(int, lines["settings"][:4])
    texts = " ".join(lines["texts"]).split("|")
    shot = Dump(sys.argv[2])
    failures = []
    if texts[0] != "Column Settings":
        failures.append("caption %r" % texts[0])
    if len(texts) < 4 or texts[1] != HEADINGS:
        failures.append("table headings %r" % texts[1:2])
    if len(texts) < 4 or texts[2].split(",") != ROWS:
        failures.append("table rows %r" % texts[2:3])
    buttons = texts[3].split(",") if len(texts) > 3 else []
    for button in ("OK", "Cancel"):
        if button not in buttons:
            failures.append("no %s button in %r" % (button, buttons))
    if right - left < 300 or bottom - top < 150:
        failures.append("the dialog is only %dx%d" % (right - left, bottom - top))
    # The dialog is painted: not black, and the table's upper half and the
    # button row are drawn (no one colour covers them).
    height = bottom - top
    failures += area_faults(shot, "column settings table", (left, top, right - 1, top + height // 2))
    failures += area_faults(shot, "column settings buttons", (left, bottom - height // 5, right - 1, bottom - 1))
    # The table's black text takes more than the usual sliver.
    failures += black_faults(shot, "column settings dialog", (left, top, right - 1, bottom - 1), 0.1)
    return verdict("column settings dialog", failures)


if __name__ == "__main__":
    sys.exit(main())

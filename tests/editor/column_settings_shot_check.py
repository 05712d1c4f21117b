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
from screen_checks import table_dialog_faults  # noqa: E402

HEADINGS = "Column,Sort Method,Alignment,Hidden,No Export,No Print"
ROWS = [
    "Name/Text (case insensitive)/Left/0/0/0",
    "Price/Text (case insensitive)/Right/0/0/0",
    "Stock/Text (case insensitive)/Left/0/0/0",
    "Notes/Text (case insensitive)/Left/0/0/1",
]


def main():
    lines = report(sys.argv[1])
    rect = tuple(map(int, lines["settings"][:4]))
    texts = " ".join(lines["texts"]).split("|")
    failures = table_dialog_faults(Dump(sys.argv[2]), "column settings dialog", rect, texts, "Column Settings",
                                   HEADINGS, (300, 150), 5)
    if len(texts) < 4 or texts[2].split(",") != ROWS:
        failures.append("table rows %r" % texts[2:3])
    buttons = texts[3].split(",") if len(texts) > 3 else []
    for button in ("OK", "Cancel"):
        if button not in buttons:
            failures.append("no %s button in %r" % (button, buttons))
    return verdict("column settings dialog", failures)


if __name__ == "__main__":
    sys.exit(main())

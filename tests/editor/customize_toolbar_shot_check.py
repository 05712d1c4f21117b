#!/usr/bin/env python3
"""Checks the Customize Toolbar dialog opened by the toolbar's "Customize
toolbar" command over the CSV window: its caption, the table's headings,
one row per toolbar item with the command's text and its two checks, OK
and Cancel (from the program's report), and on the screen a dialog of a
good size whose table and button row are drawn (no large area of one
colour where they stand, no black).

    customize_toolbar_shot_check.py REPORT XWD_CUSTOMIZE
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import table_dialog_faults  # noqa: E402

HEADINGS = "Command,Visible,Last in Group,Description"


def main():
    lines = report(sys.argv[1])
    rect = tuple(map(int, lines["customize"][:4]))
    texts = " ".join(lines["texts"]).split("|")
    # At least 0.715 of the 640x480 desktop, less the frame.
    failures = table_dialog_faults(Dump(sys.argv[2]), "customize dialog", rect, texts, "Customize Toolbar", HEADINGS,
                                   (380, 250), 4)
    rows = texts[2].split(",") if len(texts) > 2 else []
    if len(rows) < 5:
        failures.append("only %d rows: %r" % (len(rows), rows))
    for row in rows:
        parts = row.rsplit("/", 2)
        if len(parts) != 3 or not parts[0] or parts[1] not in "01" or parts[2] not in "01":
            failures.append("row %r" % row)
    if not any(row.endswith("/1/0") or row.endswith("/1/1") for row in rows):
        failures.append("no visible item in %r" % rows)
    if len(texts) < 4 or texts[3].split(",") != ["OK", "Cancel"]:
        failures.append("buttons %r" % texts[3:4])
    return verdict("customize toolbar dialog", failures)


if __name__ == "__main__":
    sys.exit(main())

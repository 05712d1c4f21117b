#!/usr/bin/env python3
"""Checks the table dialogs' screenshots and report. The import dialog,
opened by a table's CSV import, shows its title "Import From CSV File",
its buttons Import and Cancel, the "Reset table contents" box, the file's
column names Name, Age and Zip in the left column and the equally named
table columns Name and Zip already chosen in the right one. The
statistics window shows its title "Editbox Statistics", Copy and Close
and the statistics' names, sorted, in its first column. Each screen shows
its window drawn (not one colour, not black).

    table_dialog_shot_check.py REPORT XWD_IMPORT XWD_STATISTICS
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import (area_faults, black_faults, controls_faults, reported_controls,  # noqa: E402
                           title_faults, whole_screen_faults)


def client(lines, state):
    if state not in lines:
        return None
    l, t, r, b = (int(v) for v in lines[state][:4])
    return (l, t, r - 1, b - 1)


def state_faults(path, dump, state, title, wanted):
    what = "the %s dialog" % state
    faults = whole_screen_faults(dump, what) + black_faults(dump, what)
    faults += title_faults(dump, what, path, state, title)
    controls = reported_controls(path, state)
    captions = [c for _, c, _ in controls]
    for caption in wanted:
        if caption not in captions:
            faults.append("%s: nothing shows %r (reported: %r)" % (what, caption, captions))
    faults += controls_faults(dump, what, controls, minimum=6)
    area = client(report(path), state)
    if area is None:
        faults.append("%s: no client area reported" % what)
    else:
        faults += area_faults(dump, what, area)
    return faults


def main():
    path = sys.argv[1]
    failures = []
    if len(sys.argv) < 4:
        return verdict("table dialogs", ["two screens wanted"])
    failures += state_faults(path, Dump(sys.argv[2]), "import", "Import From CSV File",
                             ["Import", "Cancel", "Reset table contents", "Name", "Age", "Zip"])
    # Name and Zip stand in both columns: the right cells were mapped.
    import_cells = [c for _, c, _ in reported_controls(path, "import")]
    for name in ("Name", "Zip"):
        if import_cells.count(name) < 2:
            failures.append("the import dialog: %r is not chosen in the right column" % name)
    failures += state_faults(path, Dump(sys.argv[3]), "statistics", "Editbox Statistics",
                             ["Copy", "Close", "All/Words"])
    names = [c for _, c, _ in reported_controls(path, "statistics") if c.startswith("All/")]
    if names != sorted(names):
        failures.append("the statistics are not sorted by name: %r" % names)
    return verdict("table dialogs", failures)


if __name__ == "__main__":
    sys.exit(main())

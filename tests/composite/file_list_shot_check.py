#!/usr/bin/env python3
"""Checks the file list's and the colour chooser's screenshots and report.

The first screen shows the window "File List Test" with the file list (its
three lines drawn: text pixels in the list) and the colour chooser's swatch
in its colour. The second shows the "Preview List" report window over it,
with text drawn; the report lists the three files with their sizes (1,024
bytes alone, 4,500 bytes with the short form) and three as the total. The
third shows the chooser's menu: drawn, not black, with its four entries'
worth of height below the window's bottom edge.

    file_list_shot_check.py REPORT XWD_LIST XWD_REPORT XWD_MENU
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import area_faults, black_faults, drawn, lines, title_faults  # noqa: E402


def keyed(path, key):
    return [" ".join(words[2:]) for words in lines(path) if words[0] == key]


def main():
    path = sys.argv[1]
    found = report(path)
    failures = []
    listed = Dump(sys.argv[2])
    l, t, r, b = map(int, found["listbox"][:4])
    if len(keyed(path, "line")) != 3:
        failures.append("the list has %d lines, not 3" % len(keyed(path, "line")))
    if drawn(listed, (l + 4, t + 4, r - 4, b - 4)) < 60:
        failures.append("the list's lines are not drawn")
    l, t, r, b = map(int, found["swatch"][:4])
    colour = found["swatch"][4]
    middle = listed.pixel((l + r) // 2, (t + b) // 2)
    if middle != colour:
        failures.append("the swatch shows %s, not %s" % (middle, colour))
    failures += title_faults(listed, "the file list window", path, "list", "File List Test")
    failures += black_faults(listed, "the file list window")

    texts = keyed(path, "reportline")
    wanted = ["FILES:", "notes.txt (1,024 bytes)", "table.csv (4,500 bytes, 4.39 KB)", "small.txt (17 bytes)",
              "Total files: 3"]
    for w in wanted:
        if not any(w in line for line in texts):
            failures.append("the report has no line with %r" % w)
    shown = Dump(sys.argv[3])
    l, t, r, b = map(int, found["report"][:4])
    failures += area_faults(shown, "the report window", (l, t, r, b))
    failures += black_faults(shown, "the report window")

    menu = Dump(sys.argv[4])
    l, t, r, b = map(int, found["menu"][:4])
    failures += area_faults(menu, "the colour chooser's menu", (l, t, r, b))
    failures += black_faults(menu, "the colour chooser's menu", (l, t, r, b), 0.2)
    return verdict("file list", failures)


if __name__ == "__main__":
    sys.exit(main())

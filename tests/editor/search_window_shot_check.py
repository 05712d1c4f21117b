#!/usr/bin/env python3
"""Checks the Search and Replace window opened with Ctrl+R from the
multiline editor: its caption, the editor's selection as the search text,
the Begin button and the two groups (from the program's report), and on
the screen a dialog of its size whose controls are drawn (no large area of
one colour where the fields and buttons stand), its own text drawn in its
caption and each button's caption drawn inside it.

    search_window_shot_check.py REPORT XWD_SEARCH
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import controls_faults, reported_controls, title_faults  # noqa: E402

DIALOG_COLOUR = "#F0F0F0"


def main():
    lines = report(sys.argv[1])
    left, top, right, bottom = map(int, lines["search"][:4])
    texts = " ".join(lines["texts"]).split("|")
    shot = Dump(sys.argv[2])
    failures = []
    if texts != ["Search and Replace", "second", "Begin", "Search,Replace"]:
        failures.append("window texts %r" % texts)
    if right - left < 300 or bottom - top < 150:
        failures.append("the window is only %dx%d" % (right - left, bottom - top))
    if shot.pixel(left + 3, top + 3) != DIALOG_COLOUR:
        failures.append("no dialog background at %d,%d (%s)" % (left + 3, top + 3, shot.pixel(left + 3, top + 3)))
    # Each third of the client area holds drawn controls: many pixels
    # other than the background.
    height = bottom - top
    for part in range(3):
        y0 = top + part * height // 3
        y1 = top + (part + 1) * height // 3
        other = 0
        for y in range(y0, y1, 2):
            for x in range(left, right, 2):
                if shot.pixel(x, y) != DIALOG_COLOUR:
                    other += 1
        if other < 200:
            failures.append("rows %d-%d are nearly one colour (%d other pixels)" % (y0, y1, other))
    # The window's own text drawn in its caption; each button shows its
    # caption (the backquote hotkey mark is not drawn).
    failures += title_faults(shot, "search window", sys.argv[1], "search", "Search and Replace")
    controls = [(n.replace("`", ""), c.replace("`", ""), r) for n, c, r in reported_controls(sys.argv[1], "search")]
    if "Begin" not in [c for _, c, _ in controls]:
        failures.append("no Begin button reported: %r" % [c for _, c, _ in controls])
    failures += controls_faults(shot, "search window", controls)
    return verdict("search window", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the CSV window filtered by "kansas" from the toolbar's filter box,
then the Filter Settings dialog: three of the six rows shown, each with its
text drawn, and plain table background where the hidden rows would have
stood; the headers and the filter box with its text drawn; the window's
own text; then the dialog (its background colour, painted, of its size)
with its OK and Cancel buttons and its caption "Filter Settings".

    filter_shot_check.py REPORT XWD_FILTERED XWD_SETTINGS
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import (area_faults, controls_faults, drawn, lines, reported_controls,  # noqa: E402
                           title_faults, whole_screen_faults)

WHITE = (255, 255, 255)
DIALOG_COLOUR = "#F0F0F0"
FILTERED_CONTROLS = ["#", "City", "State", "kansas"]
SETTINGS_BUTTONS = ["OK", "Cancel"]


def rects(path, kind):
    return [tuple(map(int, w[2:6])) for w in lines(path) if len(w) == 6 and w[0] == kind and w[1] == "filtered"]


def plain(caption):
    return caption.replace("`", "")


def main():
    path = sys.argv[1]
    got = report(path)
    filtered, settings = Dump(sys.argv[2]), Dump(sys.argv[3])
    failures = []
    shown = int(got["filtered"][4])
    if shown != 3:
        failures.append("%d rows shown, not 3" % shown)
    rows, blanks = rects(path, "row"), rects(path, "blank")
    if len(rows) != 3 or not blanks:
        failures.append("rows %r and blank areas %r reported" % (rows, blanks))
    for left, top, right, bottom in rows:
        ink = drawn(filtered, (left + 2, top + 2, right - 2, bottom - 2))
        if ink < 30:
            failures.append("the row at %d,%d shows no text (%d pixels)" % (left, top, ink))
    for left, top, right, bottom in blanks:
        area = (left + 2, top + 2, right - 2, bottom - 2)
        ink = drawn(filtered, area, WHITE)
        if ink > (right - left) * (bottom - top) // 50:
            failures.append("a hidden row's place at %d,%d is drawn on (%d pixels)" % (left, top, ink))
    controls = [(plain(n), plain(c), r) for n, c, r in reported_controls(path, "filtered")]
    if [c for _, c, _ in controls] != FILTERED_CONTROLS:
        failures.append("the filtered screen's controls %r" % [c for _, c, _ in controls])
    failures += controls_faults(filtered, "the filtered table", controls)
    failures += whole_screen_faults(filtered, "the filtered table")
    failures += title_faults(filtered, "the main window", path, "filtered", "Tabrelle - new file.csv")
    # The dialog.
    d_left, d_top, d_right, d_bottom = map(int, got["settings"][:4])
    if settings.pixel(d_left + 4, d_top + 4) != DIALOG_COLOUR:
        failures.append("no dialog at %d,%d (%s)" % (d_left + 4, d_top + 4, settings.pixel(d_left + 4, d_top + 4)))
    if d_right - d_left < 300 or d_bottom - d_top < 150:
        failures.append("the dialog is only %dx%d" % (d_right - d_left, d_bottom - d_top))
    failures += area_faults(settings, "Filter Settings", (d_left, d_top, d_right, d_bottom))
    buttons = [(plain(n), plain(c), r) for n, c, r in reported_controls(path, "settings")]
    if [c for _, c, _ in buttons] != SETTINGS_BUTTONS:
        failures.append("the dialog's buttons %r" % [c for _, c, _ in buttons])
    failures += controls_faults(settings, "Filter Settings", buttons)
    failures += title_faults(settings, "Filter Settings", path, "settings", "Filter Settings")
    return verdict("filter", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the CSV window's two screens: with a new file the bar shows to
the right of its one tab (the program reports the point) and the table with its "#" column covers the area under the bar; on
the start page, once the file is closed, the bar is gone and the page's
content shows (neither screen blank, the client area not one colour). On
both the window's own text is drawn in its caption, and the "#" header
shows its name.

Then the start page with a recent file selected and the keyboard focus
moved by Tab to "Open CSV File" and by Down to the next button: that
button's caption shows the focus colour (the red the program gives the
skin's window-text/highlight colour), the next button's caption does not,
and the selected entry's text is yellow on the selection's fill.

    csv_document_shot_check.py REPORT XWD_NEW XWD_START [XWD_FOCUS]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import (area_faults, controls_faults, reported_controls, title_faults,  # noqa: E402
                           whole_screen_faults)

BAR_COLOUR = "#D8D8D8"
TABLE_COLOUR = "#FFFFFF"
FOCUS_CAPTION = (224, 32, 32)
SELECTED_TEXT = (255, 255, 0)


def near(pixel, rgb):
    value = int(pixel[1:], 16)
    got = ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)
    return max(abs(a - b) for a, b in zip(got, rgb)) <= 24


def count_near(shot, rect, rgb):
    left, top, right, bottom = rect
    return sum(1 for y in range(max(top, 0), min(bottom + 1, 480)) for x in range(max(left, 0), min(right + 1, 640))
               if near(shot.pixel(x, y), rgb))


def focus_faults(path, shot):
    controls = {caption: rect for _, caption, rect in reported_controls(path, "focus")}
    faults = whole_screen_faults(shot, "focused start page")
    if "focused" not in controls:
        return faults + ["focused start page: Down did not move the focus to the next button"]
    if count_near(shot, controls["focused"], FOCUS_CAPTION) < 8:
        faults.append("focused start page: the focused caption does not show the focus colour")
    if count_near(shot, controls.get("unfocused", (0, 0, -1, -1)), FOCUS_CAPTION) > 0:
        faults.append("focused start page: an unfocused caption shows the focus colour")
    if count_near(shot, controls.get("selected", (0, 0, -1, -1)), SELECTED_TEXT) < 8:
        faults.append("focused start page: the selected recent file is not drawn in yellow")
    return faults


def main():
    # Positions from the top of the content, under the toolbar.
    fields = report(sys.argv[1])["new"]
    left, top = int(fields[0]), int(fields[4])
    new, start = Dump(sys.argv[2]), Dump(sys.argv[3])
    failures = []
    # The bar itself to the right of the one tab.
    x, y = map(int, fields[5:7])
    if new.pixel(x, y) != BAR_COLOUR:
        failures.append("new file: no bar at %d,%d (%s)" % (x, y, new.pixel(x, y)))
    if start.pixel(x, y) == BAR_COLOUR:
        failures.append("start page: the bar is still there at %d,%d" % (x, y))
    # The table (white here) fills the window under the bar.
    x, y = left + 280, top + 200
    if new.pixel(x, y) != TABLE_COLOUR:
        failures.append("new file: no table at %d,%d (%s)" % (x, y, new.pixel(x, y)))
    # The "#" column's header at the table's top left corner.
    x, y = left + 20, top + 32
    if new.pixel(x, y) == TABLE_COLOUR:
        failures.append("new file: no header of the \"#\" column at %d,%d" % (x, y))
    # Neither screen is blank, and the start page after the close shows its
    # content (texts and lists, not one colour) over the client area.
    lines = report(sys.argv[1])
    failures += whole_screen_faults(Dump(sys.argv[2]), "new file")
    failures += whole_screen_faults(start, "start page")
    failures += area_faults(start, "start page", tuple(map(int, lines["start"][:4])))
    # The window's own text drawn in its caption on both screens; the "#"
    # column's header shows its name.
    failures += title_faults(new, "new file", sys.argv[1], "new", "Tabrelle - new file.csv")
    failures += title_faults(start, "start page", sys.argv[1], "start", "Tabrelle")
    headers = reported_controls(sys.argv[1], "new")
    if [c for _, c, _ in headers] != ["#"]:
        failures.append("new file: the table's headers %r, not ['#']" % [c for _, c, _ in headers])
    failures += controls_faults(new, "new file", headers, minimum=6)
    if len(sys.argv) > 4:
        failures += focus_faults(sys.argv[1], Dump(sys.argv[4]))
    return verdict("CSV document window", failures)


if __name__ == "__main__":
    sys.exit(main())

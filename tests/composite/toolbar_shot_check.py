#!/usr/bin/env python3
"""Checks the toolbar's screenshot and report: the band is 28 pixels high
and starts at the top of the owner's client area, right below the caption;
its inside shows the toolbar background, the row above it does not; and
the clicked button's command reached the owner. The screen taken after the
click still shows the window with its band (not a blank screen). The
window's own text is "Toolbar Test" and its caption band shows it.

    toolbar_shot_check.py REPORT XWD_BAND XWD_COMMAND
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import black_faults, title_faults, whole_screen_faults  # noqa: E402


BAND_HEIGHT = 28
BORDER = 2


def main():
    lines = report(sys.argv[1])
    dump = Dump(sys.argv[2])
    failures = []
    l, t, r, b = map(int, lines["band"][:4])
    colour = lines["band"][4]
    if b - t + 1 != BAND_HEIGHT:
        failures.append("band %d pixels high" % (b - t + 1))
    if t != int(lines["client"][0]):
        failures.append("band starts at %d, the client area at %s" % (t, lines["client"][0]))
    x = r - 20
    inside = [dump.pixel(x, y) for y in range(t + BORDER, b - BORDER + 1)]
    wrong = [p for p in inside if p != colour]
    if wrong:
        failures.append("%d of the band's rows are not %s (%s)" % (len(wrong), colour, wrong[0]))
    if dump.pixel(x, t - 1) == colour:
        failures.append("the row above the band is the band's colour")
    if "command" not in lines:
        failures.append("the click reached no command")
    elif lines["command"][0] != "701":
        failures.append("the click ran command %s" % lines["command"][0])
    failures += whole_screen_faults(dump, "before the click")
    if len(sys.argv) > 3:
        after = Dump(sys.argv[3])
        failures += whole_screen_faults(after, "after the click")
        if after.pixel(x, (t + b) // 2) != colour:
            failures.append("after the click the band is gone (%s)" % after.pixel(x, (t + b) // 2))
    else:
        failures.append("no screen after the click")
    failures += black_faults(Dump(sys.argv[2]), "the toolbar window")
    failures += title_faults(dump, "the toolbar window", sys.argv[1], "window", "Toolbar Test")
    return verdict("toolbar", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the help print dialog's screenshot: the dialog stands over part
of the viewer; its rows read back as the defaults (margins, base font size
10.00, "Bottom Center", "Page ?", "Hardlink format:" with "(page ?)"), each
of them drawn inside its control; the "Topics" list holds the three topics
with only the shown one ("Introduction\\Editing cells") checked and shows
ink, and no black strip in it (unpainted: beside its feature
buttons the dialog shows); the screen is no flat colour.

    print_dialog_shot_check.py REPORT XWD_SHOWN
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, verdict  # noqa: E402
from screen_checks import black_faults, controls_faults, drawn, lines, reported_controls, whole_screen_faults  # noqa: E402

TEXTS = ["Top margin:", "Bottom margin:", "Left margin:", "Right margin:", "Base font size:",
         "Page number position:", "Page number format:", "Hardlink format:", "0.50", "0.50", "0.25", "0.25",
         "10.00", "Bottom Center", "Page ?", "(page ?)"]
ENTRIES = [["Introduction", "0"], ["Introduction\\Editing", "cells", "1"], ["Saving", "0"]]


def main():
    failures = []
    words = lines(sys.argv[1])
    windows = {w[1]: tuple(map(int, w[2:6])) for w in words if len(w) == 6 and w[0] == "window"}
    controls = reported_controls(sys.argv[1], "dialog")
    texts = [caption for _, caption, _ in controls]
    if texts != TEXTS:
        failures.append("the dialog's rows read %r, not %r" % (texts, TEXTS))
    entries = [w[1:] for w in words if w and w[0] == "entry"]
    if entries != ENTRIES:
        failures.append("the topic list holds %r, not %r" % (entries, ENTRIES))
    if "viewer" not in windows or "dialog" not in windows:
        failures.append("the windows were not reported: %r" % windows)
    else:
        v, d = windows["viewer"], windows["dialog"]
        if not (d[0] < v[2] and v[0] < d[2] and d[1] < v[3] and v[1] < d[3]):
            failures.append("the dialog %s does not stand over the viewer %s" % (d, v))
    listed = [tuple(map(int, w[1:5])) for w in words if len(w) == 5 and w[0] == "list"]
    if len(sys.argv) < 3:
        return verdict("help print dialog", failures + ["no screen taken"])
    dump = Dump(sys.argv[2])
    failures += whole_screen_faults(dump, "the help print dialog")
    failures += controls_faults(dump, "the help print dialog", controls)
    if not listed:
        failures.append("no topic list reported")
    else:
        left, top, right, bottom = listed[0]
        if right - left < 100 or bottom - top < 40:
            failures.append("the topic list %s is too small" % (listed[0],))
        elif drawn(dump, listed[0]) < 100:
            failures.append("the topic list %s shows no entries" % (listed[0],))
        failures += black_faults(dump, "the topic list", listed[0], most=0.05)
    return verdict("help print dialog", failures)


if __name__ == "__main__":
    sys.exit(main())

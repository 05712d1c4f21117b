#!/usr/bin/env python3
"""Checks the clipboard inspector over the CSV main window: a window of its
own on the screen titled "Clipboard Inspector", its caption text drawn, the
list's chosen entry "CF_UNICODETEXT" drawn, and the text view showing the
copied cell's text "Bread".

    clipboard_inspector_shot_check.py REPORT XWD_INSPECTOR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import controls_faults, on_screen_faults, reported_controls, window_screen_faults  # noqa: E402


def main():
    window = tuple(map(int, report(sys.argv[1])["inspector"][:4]))
    dump = Dump(sys.argv[2])
    failures = on_screen_faults(dump, "the inspector", window, 300, 200, "is not most of the screen")
    view = report(sys.argv[1]).get("view", ["inspector", "-1"])
    if view[-1] != "0":
        failures.append("the text view is not the one shown: %r" % view)
    controls = reported_controls(sys.argv[1], "inspector")
    captions = [c[1] for c in controls]
    if captions[:1] != ["CF_UNICODETEXT"]:
        failures.append("the chosen entry is not CF_UNICODETEXT: %r" % captions[:1])
    if len(captions) < 2 or captions[1].strip() != "Bread":
        failures.append("the text view does not hold the copied cell 'Bread': %r" % captions[1:2])
    failures += controls_faults(dump, "the inspector", controls, minimum=6)
    failures += window_screen_faults(dump, "the inspector", sys.argv[1], "inspector", "Clipboard Inspector", window)
    return verdict("inspector", failures)


if __name__ == "__main__":
    sys.exit(main())

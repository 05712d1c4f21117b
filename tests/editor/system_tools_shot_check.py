#!/usr/bin/env python3
"""Checks the System Tools dialog over the CSV main window: a window of its
own on the screen titled "System Tools", its caption text drawn, the
heading, the entry "Notepad" selected (started once before, so the stand-in
runner saw "notepad.exe" with flags 0) with its neighbours "Network
Connections" and "ODBC Data Source Administrator (32-bit)" drawn in the
list, and the check box "Run with admin rights".

    system_tools_shot_check.py REPORT XWD_DIALOG
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import (area_faults, controls_faults, reported_controls, title_faults,  # noqa: E402
                           whole_screen_faults)


def main():
    found = report(sys.argv[1])
    fields = list(map(int, found["dialog"][:4]))
    left, top, right, bottom = fields
    dump = Dump(sys.argv[2])
    failures = []
    if not (0 <= left < right < dump.width and 0 <= top < bottom < dump.height):
        failures.append("the dialog %r is not on the screen" % fields)
    if found.get("started") != ["notepad.exe", "0"]:
        failures.append("the first dialog did not start notepad.exe with flags 0: %r" % found.get("started"))
    controls = reported_controls(sys.argv[1], "dialog")
    captions = [c[1] for c in controls]
    wanted = ["Double click on a system tool to launch it.", "Notepad", "Network Connections",
              "ODBC Data Source Administrator (32-bit)", "Run with admin rights"]
    if captions != wanted:
        failures.append("the dialog's texts are %r, not %r" % (captions, wanted))
    failures += controls_faults(dump, "the dialog", controls, minimum=6)
    failures += area_faults(dump, "the dialog", (left, top, right, bottom))
    failures += whole_screen_faults(dump, "the dialog")
    failures += title_faults(dump, "the dialog", sys.argv[1], "dialog", "System Tools")
    return verdict("dialog", failures)


if __name__ == "__main__":
    sys.exit(main())

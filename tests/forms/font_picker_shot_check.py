#!/usr/bin/env python3
"""Checks the font picker opened by a form's font-face combo box: the
picker is a window of its own on the screen over the form's dialog, titled
"Font Picker" with its caption text drawn, showing only the face row (no
character set, size or style rows), its face box with its text, the
preview drawing its lines of characters and the Accept, Cancel and Help buttons each with its
caption drawn; afterwards the form's box holds the accepted face.

    font_picker_shot_check.py REPORT XWD_PICKER
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import (area_faults, controls_faults, reported_controls, title_faults,  # noqa: E402
                           whole_screen_faults)


def main():
    values = report(sys.argv[1])
    picker = list(map(int, values["picker_window"][:4]))
    form = list(map(int, values["form_window"][:4]))
    dump = Dump(sys.argv[2])
    failures = []
    left, top, right, bottom = picker
    if not (0 <= left < right < dump.width and 0 <= top < bottom < dump.height):
        failures.append("the picker %r is not on the screen" % picker)
    if right - left < 200 or bottom - top < 150:
        failures.append("the picker %r is too small for its preview" % picker)
    if values.get("rows", ["picker", "-1"])[-1] != "0":
        failures.append("rows other than the face row show: %r" % values.get("rows"))
    controls = reported_controls(sys.argv[1], "picker")
    captions = [c[1] for c in controls]
    for wanted in ("Accept", "Cancel", "Help"):
        if wanted not in captions:
            failures.append("no %s button reported: %r" % (wanted, captions))
    previews = [c for c in captions if c.startswith("preview ")]
    if not previews or "0123456789" not in previews[0]:
        failures.append("no preview of the characters reported: %r" % captions)
    if not captions or captions[0] != "Arial":
        failures.append("the face box does not hold the combo box's face 'Arial': %r" % captions[:1])
    failures += controls_faults(dump, "the picker", controls, minimum=6)
    failures += area_faults(dump, "the picker", (left, top, right, bottom))
    failures += whole_screen_faults(dump, "the picker")
    failures += title_faults(dump, "the picker", sys.argv[1], "picker", "Font Picker")
    if form[2] <= form[0] or form[3] <= form[1]:
        failures.append("the form's dialog %r has no area" % form)
    if " ".join(values.get("accepted", [])) != "Courier New":
        failures.append("the form's box does not hold the accepted face: %r" % values.get("accepted"))
    return verdict("picker", failures)


if __name__ == "__main__":
    sys.exit(main())

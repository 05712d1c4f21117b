#!/usr/bin/env python3
"""Checks the update offer on the screen: the box "Check For Update" with
its Download, History, Home Page and Cancel buttons drawn, its face not one
flat colour, and the screen not black.

    update_offer_shot_check.py REPORT XWD_OFFER
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import (area_faults, controls_faults, reported_controls, reported_title,  # noqa: E402
                           title_faults, whole_screen_faults)

OFFER_BUTTONS = ["Download", "History", "Home Page", "Cancel"]


def plain(caption):
    return caption.replace("`", "")


def main():
    path = sys.argv[1]
    lines = report(path)
    shot = Dump(sys.argv[2])
    failures = []
    text, _ = reported_title(path, "offer")
    if text != "Check For Update":
        failures.append("the box's text is %r" % text)
    controls = [(plain(n), plain(c), r) for n, c, r in reported_controls(path, "offer")]
    if [c for _, c, _ in controls] != OFFER_BUTTONS:
        failures.append("the offer's buttons %r, not %r" % ([c for _, c, _ in controls], OFFER_BUTTONS))
    box = tuple(map(int, lines["offer"][:4]))
    if box[2] - box[0] < 200 or box[3] - box[1] < 60:
        failures.append("the offer is only %dx%d" % (box[2] - box[0], box[3] - box[1]))
    failures += controls_faults(shot, "the offer", controls) + area_faults(shot, "the offer", box)
    failures += title_faults(shot, "the offer", path, "offer", "Check For Update")
    failures += whole_screen_faults(shot, "the offer")
    return verdict("update offer", failures)


if __name__ == "__main__":
    sys.exit(main())

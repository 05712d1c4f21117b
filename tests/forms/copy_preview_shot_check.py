#!/usr/bin/env python3
"""Checks the screenshots and report of "Copy Files", its report window
and "Preview Image". Each screen shows its window with its own text drawn
in the caption, a window area that is not one flat colour and nothing
black. "Copy Files" shows the destination box reading the chosen folder,
the mode box reading "If Newer" and its push buttons, each drawn. The
report window shows the report of three files copied "ok" into that
folder, its text drawn. "Preview Image" shows the scale box reading "2.0"
and the frame box "2/3", and the second frame (50 x 30 pixels, its own
colour) drawn at twice its size. The path bar under the folder tree shows
its segments, from "C:" to the last one "reports", each drawn, and its
drop-down open below the last arrow, reaching out of the window, listing
the scratch folders with "reports" chosen, its entries drawn on a ground
that is not black.

    copy_preview_shot_check.py REPORT XWD_COPY XWD_REPORT XWD_PREVIEW XWD_PATHBAR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import verdict  # noqa: E402
from screen_checks import (area_faults, black_faults, colours, controls_faults, drawn, lines,  # noqa: E402
                           reported_controls, text_pixels_wanted, window_screens)

# The windows' place on the screen (the program's own numbers).
WINDOW = (20, 20, 20 + 580 - 1, 20 + 420 - 1)
BAR_WINDOW = (20, 20, 20 + 580 - 1, 20 + 260 - 1)
STATES = [("copy", "Copy Files", "the copy dialog"), ("report", "Copy Files", "the copy report"),
          ("preview", "Preview Image", "the image preview"), ("pathbar", "Path Bar", "the path bar")]
# The second frame's colour and its size at zoom 2.0.
FRAME_COLOUR = (0x80, 0xC0, 0x80)
FOLDERS = ["archive", "copies", "drafts", "old", "reports"]
FRAME_PIXELS = 100 * 60
REPORT_LINES = ["File Copy Operation", "a.csv: ok", "b.csv: ok", "c.tsv: ok", "Files copied: 3"]


def report_texts(path, state):
    prefix = "text %s " % state
    return [line[len(prefix):] for line in open(path, encoding="utf-8").read().splitlines()
            if line.startswith(prefix)]


def copy_faults(path, what, controls):
    faults = []
    captions = [caption for _, caption, _ in controls]
    if len(captions) < 2 or not captions[0].lower().endswith("\\copies"):
        faults.append("%s: the destination reads %r" % (what, captions[:1]))
    if len(captions) < 2 or captions[1] != "If Newer":
        faults.append("%s: the mode reads %r" % (what, captions[1:2]))
    for button in ("OK", "Cancel", "Edit File List"):
        if button not in captions:
            faults.append("%s: no %r button reported (%r)" % (what, button, captions))
    return faults


def report_faults(dump, path, what, controls):
    faults = []
    texts = report_texts(path, "report")
    for wanted in REPORT_LINES:
        if not any(line.strip() == wanted for line in texts):
            faults.append("%s: no line %r in %r" % (what, wanted, texts))
    if not any(line.startswith("Destination: ") and line.lower().endswith("\\copies") for line in texts):
        faults.append("%s: no destination line in %r" % (what, texts))
    if not any(line.startswith("Folder: ") and line.lower().endswith("\\reports\\") for line in texts):
        faults.append("%s: no folder line in %r" % (what, texts))
    if ["copied", "3"] not in lines(path):
        faults.append("%s: the dialog did not answer 3 copied" % what)
    if controls:
        left, top, right, bottom = controls[0][2]
        ink = drawn(dump, (left + 2, top + 2, right - 2, bottom - 2))
        wanted = sum(text_pixels_wanted(t) for t in REPORT_LINES) // 2
        if ink < wanted:
            faults.append("%s: only %d text pixels in the report text (%d wanted)" % (what, ink, wanted))
    return faults


def preview_faults(dump, what, controls):
    faults = []
    captions = [caption for _, caption, _ in controls]
    if captions != ["2.0", "2/3"]:
        faults.append("%s: the scale and frame boxes read %r, not ['2.0', '2/3']" % (what, captions))
    frame = colours(dump, WINDOW).get(FRAME_COLOUR, 0)
    if abs(frame - FRAME_PIXELS) > FRAME_PIXELS // 10:
        faults.append("%s: %d pixels of the second frame's colour, not about %d" % (what, frame, FRAME_PIXELS))
    return faults


def path_bar_faults(dump, path, what, controls):
    faults = []
    captions = [caption for _, caption, _ in controls]
    if not captions or captions[-1] != "reports" or "C:" not in captions:
        faults.append("%s: the segments read %r" % (what, captions))
    entries = report_texts(path, "pathbar")
    if entries != FOLDERS:
        faults.append("%s: the drop-down lists %r, not %r" % (what, entries, FOLDERS))
    if ["current", "pathbar", "reports"] not in lines(path):
        faults.append("%s: the drop-down's chosen entry is not 'reports'" % what)
    found = [words for words in lines(path) if words[:2] == ["list", "pathbar"]]
    if len(found) != 1 or len(found[0]) != 7 or found[0][6] != "open":
        return faults + ["%s: the drop-down is not open (%r)" % (what, found)]
    left, top, right, bottom = map(int, found[0][2:6])
    if bottom <= BAR_WINDOW[3]:
        faults.append("%s: the drop-down (bottom %d) lies inside the window" % (what, bottom))
    ink = drawn(dump, (left + 1, top + 1, right - 1, bottom - 1))
    wanted = sum(text_pixels_wanted(f) for f in FOLDERS) // 2
    if ink < wanted:
        faults.append("%s: only %d text pixels in the drop-down (%d wanted)" % (what, ink, wanted))
    faults += black_faults(dump, what + " drop-down", (left, top, right, bottom), 0.1)
    faults += area_faults(dump, what + " drop-down", (left, top, right, bottom))
    return faults


def main():
    path = sys.argv[1]
    failures = []
    window_of = lambda state: BAR_WINDOW if state == "pathbar" else WINDOW  # noqa: E731
    for state, what, dump in window_screens(path, sys.argv[2:], STATES, window_of, failures):
        controls = reported_controls(path, state)
        if state == "copy":
            failures += copy_faults(path, what, controls)
            failures += controls_faults(dump, what, controls)
        elif state == "report":
            failures += report_faults(dump, path, what, controls)
        elif state == "preview":
            failures += preview_faults(dump, what, controls)
            failures += controls_faults(dump, what, controls, 6)
        else:
            failures += path_bar_faults(dump, path, what, controls)
            failures += controls_faults(dump, what, controls, 6)
    return verdict("copy and preview", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the printing screenshots and report.

The first screen shows the "Print" options window of a text print: its
caption text drawn, its rows as the program read them back (Print Preview,
the four margins with their defaults, font face, size and line spacing,
the page number's position and format, the title's position and text, the
Print and Cancel buttons), each control's text drawn inside it, no one
colour covering the window and nothing black on the screen.

The second shows the print preview of a three-page text at page 2: caption
"Print Preview", the page box reading "2/3", the toolbar drawn, the page
area grey around a white sheet carrying text, and black only in the corner
between the scroll bars.

    print_shot_check.py REPORT XWD_OPTIONS XWD_PREVIEW
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, verdict  # noqa: E402
from screen_checks import (area_faults, black_faults, colours, controls_faults, drawn, lines,  # noqa: E402
                           reported_controls, title_faults, whole_screen_faults)

# The texts of the options window's controls, in the order reported: the
# Preview box, the labels, the number boxes, the combo boxes, the title text
# and the buttons. The face box holds the control font's face.
OPTION_TEXTS = ["Print Preview", "Top margin:", "Bottom margin:", "Left margin:", "Right margin:", "Font face:",
                "Font size:", "Line spacing:", "Page number position:", "Page number format:", "Title position:",
                "Title text:", "0.50", "0.50", "0.25", "0.25", "Tahoma", "10.0", "1.0", "Top Right", "-?-", "Top Left",
                "{filename}", "Print", "Cancel"]
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
BLACK = (0, 0, 0)


def rect_of(words, name, state):
    for w in words:
        if len(w) == 6 and w[0] == name and w[1] == state:
            return tuple(map(int, w[2:6]))
    return None


def inside(rect, outer):
    return outer[0] <= rect[0] and outer[1] <= rect[1] and rect[2] <= outer[2] and rect[3] <= outer[3]


def black_block_faults(dump, what, rect, allowed=None, size=8):
    """Unpainted areas: blocks of size x size pixels wholly black inside
    rect (text strokes never fill one), apart from those touching the
    allowed rectangle."""
    left, top, right, bottom = rect
    found = []
    for y in range(top, bottom - size + 2, size):
        for x in range(left, right - size + 2, size):
            block = (x, y, x + size - 1, y + size - 1)
            if allowed and not (block[2] < allowed[0] or allowed[2] < block[0] or block[3] < allowed[1]
                                or allowed[3] < block[1]):
                continue
            if all(dump.rgb(x + i, y + j) == BLACK for j in range(size) for i in range(size)):
                found.append(block)
    if found:
        return ["%s: %d black (unpainted) blocks, the first at %s" % (what, len(found), found[0])]
    return []


def value_of(words, name):
    for w in words:
        if len(w) == 2 and w[0] == name:
            return w[1]
    return None


def options_faults(dump, path, words):
    what = "the options window"
    faults = whole_screen_faults(dump, what)
    faults += black_faults(dump, what)
    faults += title_faults(dump, what, path, "options", "Print")
    window = rect_of(words, "window", "options")
    if window is None:
        return faults + ["%s: no window rectangle reported" % what]
    faults += area_faults(dump, what, window)
    # The rows' half and the buttons' half are each not one flat colour.
    left, top, right, bottom = window
    middle = (top + bottom) // 2
    faults += area_faults(dump, what + " (upper rows)", (left, top, right, middle))
    faults += area_faults(dump, what + " (lower rows)", (left, middle, right, bottom))
    controls = reported_controls(path, "options")
    texts = [c[1] for c in controls]
    if len(texts) != len(OPTION_TEXTS):
        faults.append("%s: %d controls reported, not %d: %r" % (what, len(texts), len(OPTION_TEXTS), texts))
    else:
        for got, wanted in zip(texts, OPTION_TEXTS):
            if got != wanted:
                faults.append("%s: a control reads %r, not %r" % (what, got, wanted))
    faults += controls_faults(dump, what, controls, 6)
    for name, _, rect in controls:
        if not inside(rect, window):
            faults.append("%s: the control %s %s lies outside the window %s" % (what, name, rect, window))
    faults += black_block_faults(dump, what, window)
    return faults


def preview_faults(dump, path, words):
    what = "the preview"
    faults = whole_screen_faults(dump, what)
    faults += title_faults(dump, what, path, "preview", "Print Preview")
    if value_of(words, "pages") != "3":
        faults.append("%s: the text has %s pages, not 3" % (what, value_of(words, "pages")))
    controls = reported_controls(path, "preview")
    texts = [c[1] for c in controls]
    if not texts or texts[0] != "2/3":
        faults.append("%s: the page box reads %r, not '2/3'" % (what, texts[:1]))
    faults += controls_faults(dump, what, controls, 6)
    toolbar = rect_of(words, "toolbar", "preview")
    page = rect_of(words, "page", "preview")
    corner = rect_of(words, "corner", "preview")
    window = rect_of(words, "window", "preview")
    if None in (toolbar, page, corner, window):
        return faults + ["%s: the toolbar, page area, corner or window was not reported" % what]
    faults += area_faults(dump, what + " toolbar", toolbar)
    # The page area: grey around the white sheet, the sheet carrying text.
    counts = colours(dump, page, 2)
    total = sum(counts.values()) or 1
    sheet, backdrop = counts.get(WHITE, 0) / total, counts.get(GREY, 0) / total
    if sheet < 0.2:
        faults.append("%s: only %.0f%% of the page area %s is the white sheet" % (what, 100 * sheet, page))
    if backdrop < 0.05:
        faults.append("%s: only %.0f%% of the page area %s is the grey backdrop" % (what, 100 * backdrop, page))
    if drawn(dump, page, WHITE) - sum(n for c, n in colours(dump, page).items() if c == GREY) < 500:
        faults.append("%s: the sheet in %s shows no text" % (what, page))
    # Black: the corner between the scroll bars, and nowhere else unless
    # thin (the text).
    corner_counts = colours(dump, corner)
    if corner_counts and max(corner_counts, key=corner_counts.get) != BLACK:
        faults.append("%s: the corner %s is not black" % (what, corner))
    faults += black_block_faults(dump, what, window, corner)
    for name, _, rect in controls:
        if not inside(rect, toolbar):
            faults.append("%s: the box %s %s lies outside the toolbar %s" % (what, name, rect, toolbar))
    return faults


def main():
    path = sys.argv[1]
    words = lines(path)
    failures = []
    for index, (state, check) in enumerate([("options", options_faults), ("preview", preview_faults)]):
        if [state] not in words:
            failures.append("the %s state never showed" % state)
        elif len(sys.argv) <= 2 + index:
            failures.append("no screen of the %s state" % state)
        else:
            failures += check(Dump(sys.argv[2 + index]), path, words)
    return verdict("printing", failures)


if __name__ == "__main__":
    sys.exit(main())

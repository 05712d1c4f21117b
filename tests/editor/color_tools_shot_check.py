#!/usr/bin/env python3
"""Checks the colour picker and the 8-bit character map over the CSV main
window. The picker: a window titled "Color Picker", its hue/saturation map
drawn in many colours (no one colour over more than a sliver of it), its
swatch showing the opening colour (black) and its buttons and the field
labels showing their captions. The map: a window titled "Character Map",
its grid of 224 character buttons (7 rows of 32) on the screen with a
character drawn on nearly every button and the characters differing from
button to button, and "Copy" and the row labels
showing their texts.

    color_tools_shot_check.py REPORT XWD_PICKER XWD_CHARMAP
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import report, verdict  # noqa: E402
from screen_checks import (area_faults, colours, controls_faults, drawn, lines, on_screen_faults,  # noqa: E402
                           reported_controls, screens_faults, title_faults)


def inner(rect, margin=2):
    left, top, right, bottom = rect
    return (left + margin, top + margin, right - margin - 1, bottom - margin - 1)


def ink_shape(dump, rect):
    """The dark pixels of a button's face, placed relative to their own
    top left corner (the same character gives the same shape)."""
    left, top, right, bottom = rect
    dark = [(x, y) for y in range(top, bottom + 1) for x in range(left, right + 1) if sum(dump.rgb(x, y)) < 384]
    if not dark:
        return ()
    x0 = min(x for x, _ in dark)
    y0 = min(y for _, y in dark)
    return tuple(sorted((x - x0, y - y0) for x, y in dark))


def picker_faults(path, dump):
    r = report(path)
    window = tuple(map(int, r["picker"][:4]))
    colour_map = tuple(map(int, r["map"][1:5]))
    preview = tuple(map(int, r["preview"][1:5]))
    faults = on_screen_faults(dump, "the picker", window, 400, 200)
    faults += on_screen_faults(dump, "the colour map", colour_map, 90, 90)
    # The map runs through every hue and saturation: hundreds of colours,
    # none covering more than a few per cent of it.
    counts = colours(dump, inner(colour_map))
    total = sum(counts.values())
    if len(counts) < 500:
        faults.append("the colour map %r shows only %d colours" % (colour_map, len(counts)))
    if total and max(counts.values()) / total > 0.05:
        faults.append("the colour map %r is mostly one colour" % (colour_map,))
    faults += area_faults(dump, "the colour map", inner(colour_map), most=0.05)
    # The swatch holds the opening colour, black.
    counts = colours(dump, inner(preview, 3))
    total = sum(counts.values())
    if not total or counts.get((0, 0, 0), 0) / total < 0.8:
        faults.append("the swatch %r does not show the colour black" % (preview,))
    faults += controls_faults(dump, "the picker", reported_controls(path, "picker"))
    faults += title_faults(dump, "the picker", path, "picker", "Color Picker")
    return faults


def charmap_faults(path, dump):
    r = report(path)
    window = tuple(map(int, r["charmap"][:4]))
    cells = [tuple(map(int, words[2:6])) for words in lines(path)
             if len(words) == 6 and words[0] == "cell" and words[1] == "charmap"]
    faults = on_screen_faults(dump, "the character map", window, 300, 150)
    if len(cells) != 224:
        return faults + ["the character map reported %d buttons, not 224" % len(cells)]
    rows = sorted(set(c[1] for c in cells))
    if len(rows) != 7:
        faults.append("the character map's buttons stand in %d rows, not 7" % len(rows))
    grid = (min(c[0] for c in cells), min(c[1] for c in cells), max(c[2] for c in cells), max(c[3] for c in cells))
    faults += on_screen_faults(dump, "the character grid", grid, 200, 70)
    faults += area_faults(dump, "the character grid", grid, most=0.9)
    # A character on nearly every button (the space and a few unassigned
    # bytes of the code page may stay empty).
    inked = sum(1 for c in cells if drawn(dump, inner(c)) >= 3)
    if inked < 180:
        faults.append("only %d of the 224 character buttons show a character" % inked)
    # The characters differ from button to button (one glyph repeated, say a
    # box for an undrawable mark, is no map of the code page).
    shapes = set(ink_shape(dump, inner(c)) for c in cells)
    if len(shapes) < 150:
        faults.append("the 224 character buttons show only %d different shapes" % len(shapes))
    faults += controls_faults(dump, "the character map", reported_controls(path, "charmap"))
    faults += title_faults(dump, "the character map", path, "charmap", "Character Map")
    return faults


def main():
    failures = screens_faults(sys.argv[1], sys.argv[2:],
                              [(picker_faults, "the picker"), (charmap_faults, "the character map")])
    return verdict("colour tools", failures)


if __name__ == "__main__":
    sys.exit(main())

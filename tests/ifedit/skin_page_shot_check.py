#!/usr/bin/env python3
"""Checks the interface editor's "Skin" page driven in tabrellex:

- skin: the program's window and the editor below it, both painted; the
  program's window shows no red yet;
- red: after "#FF0000" was pasted onto "Window background", the program's
  window turned red at once where its window background shows (a large
  share of its client area in view) and so did the editor's own;
- xwindows: after Defaults > "Load caption button scheme" > "X-Windows" the
  caption buttons of both windows are drawn otherwise (many pixels of the
  caption's right end changed) while the rest of the caption band (its
  title) stays as it was: the buttons changed, not the caption.

    skin_page_shot_check.py REPORT XWD_SKIN XWD_RED XWD_XWINDOWS
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import area_faults, black_faults, clipped, colours  # noqa: E402

RED = (255, 0, 0)
# The caption band's rows below a window's top edge, and how wide its
# button end is (three or four buttons with their gaps).
CAPTION_ROWS = (3, 16)
BUTTONS_WIDTH = 110


def rects(words):
    """(main, editor) of a state's line "L T R B | L T R B"."""
    cut = words.index("|")
    return tuple(map(int, words[:cut])), tuple(map(int, words[cut + 1:cut + 5]))


def share_of(dump, rect, colour, tolerance=24):
    counts = colours(dump, rect, 2)
    total = sum(counts.values())
    near = sum(n for c, n in counts.items() if max(abs(a - b) for a, b in zip(c, colour)) <= tolerance)
    return near / total if total else 0.0


def changed(before, after, rect):
    """How many pixels of rect differ between two screens."""
    left, top, right, bottom = clipped(before, rect)
    return sum(1 for y in range(top, bottom + 1) for x in range(left, right + 1)
               if max(abs(a - b) for a, b in zip(before.rgb(x, y), after.rgb(x, y))) > 24)


def caption_parts(window):
    left, top, right, _ = window
    rows = (top + CAPTION_ROWS[0], top + CAPTION_ROWS[1])
    buttons = (right - BUTTONS_WIDTH, rows[0], right - 4, rows[1])
    title = (left + 4, rows[0], right - BUTTONS_WIDTH - 10, rows[1])
    return buttons, title


def caption_faults(before, after, what, window):
    buttons, title = caption_parts(window)
    faults = []
    moved = changed(before, after, buttons)
    if moved < 20:
        faults.append("%s: only %d pixels of the caption buttons %s changed with the X-Windows scheme"
                      % (what, moved, buttons))
    area = (title[2] - title[0] + 1) * (title[3] - title[1] + 1)
    stirred = changed(before, after, title)
    if stirred > area // 20:
        faults.append("%s: %d pixels of the caption's title %s changed too (not only the buttons)"
                      % (what, stirred, title))
    return faults


def main():
    lines = report(sys.argv[1])
    skin, red, xwindows = (Dump(p) for p in sys.argv[2:5])
    failures = []
    main_window, editor = rects(lines["skin"])
    failures += area_faults(skin, "the program's window", main_window)
    failures += area_faults(skin, "the interface editor", editor)
    # Black text, edges and frame lines are a few per cent.
    failures += black_faults(skin, "the Skin page", editor, most=0.15)
    if share_of(skin, main_window, RED) > 0.01:
        failures.append("the program's window is red before the paste")

    client, editor_after = rects(lines["red"])
    share = share_of(red, client, RED)
    if share < 0.25:
        failures.append("after the paste only %.0f%% of the program's client area %s is red" % (100 * share, client))
    share = share_of(red, editor_after, RED)
    if share < 0.1:
        failures.append("after the paste only %.0f%% of the editor %s is red" % (100 * share, editor_after))

    main_window, editor = rects(lines["xwindows"])
    failures += caption_faults(red, xwindows, "the program's window", main_window)
    failures += caption_faults(red, xwindows, "the interface editor", editor)
    failures += black_faults(xwindows, "after the X-Windows scheme", editor, most=0.15)
    return verdict("skin page", failures)


if __name__ == "__main__":
    sys.exit(main())

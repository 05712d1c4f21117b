#!/usr/bin/env python3
"""Checks the "Contact Us" window of the editor program, opened by the
command of Help > "Contact us", in a 640x480 virtual desktop: the window's
own text and its caption read "Contact Us"; the window is wider than it is
tall (114.4 by 28.8 form units); its client area is light and holds text
and controls in at least five separate rows (the introduction, the
"Your Email:" row, "Message:", the message box's frame, the buttons); the
button row at the bottom holds five separate buttons side by side.

    contact_shot_check.py REPORT XWD_CONTACT
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import area_faults, caption_faults, commonest, drawn, whole_screen_faults  # noqa: E402


def dark(rgb):
    return sum(rgb) < 3 * 110


def ink_runs(shot, y0, y1, x0, x1, background, gap):
    """Separate inked stretches across the columns x0..x1 of the rows
    y0..y1 (stretches closer than `gap` columns count as one)."""
    runs, last = 0, None
    for x in range(x0, x1):
        if drawn(shot, (x, y0, x, y1), background) >= 2:
            if last is None or x - last > gap:
                runs += 1
            last = x
    return runs


def main():
    lines = report(sys.argv[1])
    shot = Dump(sys.argv[2])
    failures = []
    if "contact" not in lines:
        return verdict("contact window", ["no window reported"])
    left, top, right, bottom = map(int, lines["contact"][:4])
    words = lines["window_contact"]
    text = " ".join(words[4:])
    failures += whole_screen_faults(shot, "contact")
    failures += caption_faults(shot, "the Contact Us window", (left, top, right, top + 22),
                               (left + 24, top + 3, min(right, left + 24 + 7 * len("Contact Us")), top + 20),
                               text, "Contact Us")
    if right - left < 300 or bottom - top < 150:
        failures.append("the window %s is too small" % ((left, top, right, bottom),))
    if right - left <= bottom - top:
        failures.append("the window %s is not wider than tall" % ((left, top, right, bottom),))
    body = (max(left + 6, 0), top + 30, min(right - 6, 639), min(bottom - 6, 479))
    failures += area_faults(shot, "with Contact Us", body, most=0.985)
    # The window's face: the commonest colour of the introduction's band.
    face = commonest(shot, (body[0], body[1], body[2], body[1] + 20))
    if dark(face):
        failures.append("its face %s is dark" % (face,))
    # Rows down the left strip against the face: the introduction, "Your
    # Email:", "Message:", the message box (lighter than the face), the
    # buttons.
    strip = (body[0], body[0] + 60)
    bands, inside, last_band = 0, False, None
    for y in range(body[1], body[3]):
        ink = drawn(shot, (strip[0], y, strip[1], y), face) >= 2
        if ink and not inside:
            bands += 1
        if ink:
            last_band = y
        inside = ink
    if bands < 5:
        failures.append("text and controls in only %d rows down the left" % bands)
    box = commonest(shot, (body[0] + 10, (body[1] + body[3]) // 2, body[0] + 60, (body[1] + body[3]) // 2 + 10))
    if box == face or dark(box):
        failures.append("no light message box in the middle (%s against the face %s)" % (box, face))
    if last_band is not None:
        # The buttons: the lowest inked rows, crossed at their middle.
        y = last_band - 8
        runs = ink_runs(shot, y, y + 1, body[0], body[2], face, 3)
        if runs < 5:
            failures.append("the button row at y=%d shows only %d separate buttons" % (y, runs))
    return verdict("contact window", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the calendar and the Insert Date/Time prompt over the CSV main
window.

The calendar: a window of its own on the screen titled "Calendar", its
caption text drawn; its heading shows the date (text drawn inside it);
each day button shows its number, each weekday name is drawn, Store shows
its caption but is disabled (opened from the Interface menu); today's
button is highlighted (its face another colour than another day's face);
the month has 28 to 31 days.

The prompt: a window titled "Insert Date/Time", its caption text drawn;
its list holds the 26 formats and shows text on many rows; the "Always ask
for the format" box shows its caption; OK and Cancel show their captions.

    calendar_shot_check.py REPORT XWD_CALENDAR XWD_PROMPT
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import (area_faults, commonest, controls_faults, drawn, hex_colour,  # noqa: E402
                           reported_controls, title_faults, whole_screen_faults)


def rect_of(words):
    return tuple(map(int, words[:4]))


def calendar_faults(lines, dump):
    failures = []
    left, top, right, bottom = rect_of(lines["calendar"])
    if not (0 <= left < right < dump.width and 0 <= top < bottom < dump.height):
        failures.append("the calendar %r is not on the screen" % ((left, top, right, bottom),))
    if right - left < 150 or bottom - top < 120:
        failures.append("the calendar %r is too small for a month" % ((left, top, right, bottom),))
    heading = rect_of(lines["heading"][1:])
    heading_text = " ".join(lines["heading"][5:])
    if not heading_text:
        failures.append("the heading shows no date")
    elif drawn(dump, heading) < 6 * len(heading_text.replace(" ", "")):
        failures.append("the heading %s does not show its date %r (%d pixels drawn)"
                        % (heading, heading_text, drawn(dump, heading)))
    controls = reported_controls(sys.argv[1], "calendar")
    days = [c for c in controls if c[1].isdigit()]
    names = [c[1] for c in controls if c[1] in ("Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat")]
    if not 28 <= len(days) <= 31 or [int(c[1]) for c in days] != list(range(1, len(days) + 1)):
        failures.append("the day buttons shown are %r" % [c[1] for c in days])
    if names != ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"]:
        failures.append("the weekday names are %r" % names)
    if "Store" not in [c[1] for c in controls]:
        failures.append("no Store button reported")
    # One-digit numbers leave few pixels.
    failures += controls_faults(dump, "the calendar", controls, minimum=5)
    if lines["store"][1] != "0":
        failures.append("Store is enabled in the calendar of the Interface menu")
    today = rect_of(lines["today"][1:])
    other = rect_of(lines["day"][1:])
    inner = lambda r: (r[0] + 3, r[1] + 3, r[2] - 3, r[3] - 3)  # noqa: E731
    if commonest(dump, inner(today)) == commonest(dump, inner(other)):
        failures.append("today's button %s looks like another day's %s (%s)"
                        % (today, other, hex_colour(commonest(dump, inner(today)))))
    failures += area_faults(dump, "the calendar", (left, top, right, bottom))
    failures += whole_screen_faults(dump, "the calendar")
    failures += title_faults(dump, "the calendar", sys.argv[1], "calendar", "Calendar")
    return failures


def prompt_faults(lines, dump):
    failures = []
    client = rect_of(lines["prompt"])
    if client[2] - client[0] < 200 or client[3] - client[1] < 150:
        failures.append("the prompt %r is too small" % (client,))
    words = lines["list"]
    box = rect_of(words[1:])
    if int(words[5]) != 26:
        failures.append("the list holds %s entries, not the 26 formats" % words[5])
    # Text on many rows: at least ten rows' worth of drawn pixels.
    ink = drawn(dump, (box[0] + 2, box[1] + 2, box[2] - 2, box[3] - 2))
    if ink < 10 * 40:
        failures.append("the list %s shows little text (%d pixels drawn)" % (box, ink))
    check = lines.get("check")
    if not check or " ".join(check[5:]) != "Always ask for the format":
        failures.append("no \"Always ask for the format\" box reported: %r" % (check,))
    else:
        rect = rect_of(check[1:])
        if drawn(dump, rect) < 8 * 20:
            failures.append("the check box %s shows no caption" % (rect,))
    controls = reported_controls(sys.argv[1], "prompt")
    captions = [c[1].replace("`", "") for c in controls]
    for wanted in ("OK", "Cancel"):
        if wanted not in captions:
            failures.append("no %s button reported: %r" % (wanted, captions))
    failures += controls_faults(dump, "the prompt", [(n, c.replace("`", ""), r) for n, c, r in controls])
    failures += area_faults(dump, "the prompt", client)
    failures += title_faults(dump, "the prompt", sys.argv[1], "prompt", "Insert Date/Time")
    return failures


def main():
    lines = report(sys.argv[1])
    failures = calendar_faults(lines, Dump(sys.argv[2]))
    failures += prompt_faults(lines, Dump(sys.argv[3]))
    return verdict("calendar", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the chart's screen: a white plot holding blue bars (the first one
where the program says) and a red line, a title above the plot, the left
and right axis labels in their columns and the bottom label below, each
drawn in dark text; nothing black and unpainted.

    graph_shot_check.py REPORT XWD_CHART
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import black_faults, colours, whole_screen_faults  # noqa: E402


def dark(counts):
    return sum(n for c, n in counts.items() if max(c) < 100)


def main():
    values = list(map(int, report(sys.argv[1])["chart"]))
    rects = [tuple(values[i:i + 4]) for i in range(0, 24, 4)]
    plot, title, left, right, bottom, bar = rects
    dump = Dump(sys.argv[2])
    failures = whole_screen_faults(dump, "chart")
    failures += black_faults(dump, "chart", plot)
    inside = colours(dump, plot)
    total = sum(inside.values())
    white = inside.get((255, 255, 255), 0)
    if white < total * 0.3:
        failures.append("the plot is not mostly white (%d of %d)" % (white, total))
    red = sum(n for (r, g, b), n in inside.items() if r > 150 and g < 80 and b < 80)
    if red < 100:
        failures.append("no red line in the plot (%d red pixels)" % red)
    r, g, b = dump.rgb(bar[0], bar[1])
    if not (b > 150 and r < 150 and g < 150):
        failures.append("no blue bar at %d,%d (%02X%02X%02X)" % (bar[0], bar[1], r, g, b))
    for name, rect, least in (("title", title, 20), ("left label", left, 10), ("right label", right, 10),
                              ("bottom label", bottom, 10)):
        if dark(colours(dump, rect)) < least:
            failures.append("no %s text in %s" % (name, rect))
    return verdict("chart", failures)


if __name__ == "__main__":
    sys.exit(main())

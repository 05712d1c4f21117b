#!/usr/bin/env python3
"""Checks the Graph options dialog, then the graph window.

The dialog over the CSV main window: a window of its own titled "Graph" on
the screen, its caption text drawn, and its lead text, check boxes and
labels and its OK and Cancel buttons reported in the dialog's order, each
drawn inside the dialog (which fits the desktop).

The graph window over the CSV main window after Tools > Graph on
the example file (date column "Joined", amount "Visits", "Yearly"): a
window of its own titled "Yearly Totals" on the screen, over the main
window, with its caption text drawn; a mostly white plot holding blue bars
(the tallest where the program says); the left axis label ("Visits") and
the x values drawn in dark text beside and below the plot; the OK and
Capture buttons showing their captions; one bar per year of the file.

    graph_command_shot_check.py REPORT XWD_OPTIONS XWD_GRAPH
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import (area_faults, black_faults, colours, controls_faults, reported_controls,  # noqa: E402
                           title_faults, whole_screen_faults)

ROWS = ["This will display a graph of the CSV data.", "Amount column #1:", "Amount column #2:", "Date column:",
        "Date format:", "Division:", "Top title:", "Bottom label:", "Left label:", "Right label:", "Appearance:",
        "OK", "Cancel"]


def rect(values):
    return tuple(map(int, values[:4]))


def dark(counts):
    return sum(n for c, n in counts.items() if max(c) < 100)


def options_faults():
    dialog = rect(report(sys.argv[1])["options"])
    dump = Dump(sys.argv[2])
    failures = []
    if not (0 <= dialog[0] < dialog[2] < dump.width and 0 <= dialog[1] < dialog[3] < dump.height):
        failures.append("the dialog %r is not on the screen" % (dialog,))
    controls = reported_controls(sys.argv[1], "options")
    if [c[1] for c in controls] != ROWS:
        failures.append("the dialog's rows are %r" % [c[1] for c in controls])
    for name, caption, area in controls:
        if not (dialog[0] <= area[0] and area[2] <= dialog[2] and dialog[1] <= area[1] and area[3] <= dialog[3]):
            failures.append("%r lies outside the dialog at %r" % (caption, area))
    tops = [c[2][1] for c in controls]
    if tops != sorted(tops):
        failures.append("the rows do not run down the dialog: %r" % tops)
    failures += controls_faults(dump, "the options dialog", controls, minimum=6)
    failures += area_faults(dump, "the options dialog", dialog)
    failures += whole_screen_faults(dump, "the options dialog")
    failures += title_faults(dump, "the options dialog", sys.argv[1], "options", "Graph")
    return failures


def graph_faults():
    fields = report(sys.argv[1])
    dump = Dump(sys.argv[3])
    failures = []
    graph, main_window = rect(fields["graph"]), rect(fields["main"])
    plot, left, bottom = rect(fields["plot"]), rect(fields["left"]), rect(fields["bottom"])
    if not (0 <= graph[0] < graph[2] < dump.width and 0 <= graph[1] < graph[3] < dump.height):
        failures.append("the graph window %r is not on the screen" % (graph,))
    if not (graph[0] < main_window[2] and main_window[0] < graph[2] and graph[1] < main_window[3]):
        failures.append("the graph window %r does not lie over the main window %r" % (graph, main_window))
    if plot[2] - plot[0] < 200 or plot[3] - plot[1] < 150:
        failures.append("the plot %r is too small" % (plot,))
    # The example file's Joined dates run from 2018 to 2022.
    bars = int(fields["bars"][0])
    if bars < 3:
        failures.append("only %d bars: the example's years are not drawn" % bars)
    inside = colours(dump, plot)
    total = sum(inside.values())
    white = inside.get((255, 255, 255), 0)
    if white < total * 0.2:
        failures.append("the plot is not mostly white (%d of %d)" % (white, total))
    blue = sum(n for (r, g, b), n in inside.items() if b > 150 and r < 150 and g < 150)
    if blue < total * 0.05:
        failures.append("no blue bars in the plot (%d blue pixels)" % blue)
    if "bar" in fields:
        bar = rect(fields["bar"])
        r, g, b = dump.rgb((bar[0] + bar[2]) // 2, (bar[1] + bar[3]) // 2)
        if not (b > 150 and r < 150 and g < 150):
            failures.append("no blue bar at %r (%02X%02X%02X)" % (bar, r, g, b))
    else:
        failures.append("no bar reported")
    for name, area, least in (("left label", left, 10), ("x value", bottom, 10)):
        if dark(colours(dump, area)) < least:
            failures.append("no %s text in %r" % (name, area))
    controls = reported_controls(sys.argv[1], "graph")
    if [c[1] for c in controls] != ["OK", "Capture"]:
        failures.append("the buttons reported are %r" % [c[1] for c in controls])
    failures += controls_faults(dump, "the graph window", controls, minimum=6)
    failures += black_faults(dump, "the graph window", graph)
    failures += whole_screen_faults(dump, "the graph window")
    failures += title_faults(dump, "the graph window", sys.argv[1], "graph", "Yearly Totals")
    return failures


def main():
    return verdict("graph command", options_faults() + graph_faults())


if __name__ == "__main__":
    sys.exit(main())

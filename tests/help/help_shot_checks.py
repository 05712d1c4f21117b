"""What the help's screenshots must show, shared by their checks.

The help's window programs report points and rectangles in screen pixels
with the colour they must show:

    pixel NAME X Y #RRGGBB        a point that must show the colour
    area NAME L T R B #RRGGBB     a rectangle (right and bottom inclusive)
                                  that must hold the colour somewhere

    reported_marks(path)          the report's points and areas by name
    holds_colour(dump, ...)       a rectangle holds a colour somewhere
    point_faults(dump, ...)       each expected point reported and shown
    area_faults(dump, ...)        each expected area reported and holding
                                  its colour
    screen_dump(argv, what)       the screenshot the check was given
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump  # noqa: E402
from screen_checks import whole_screen_faults  # noqa: E402


def reported_marks(path):
    """(points, areas, every report line as words): points by name as
    (x, y, colour), areas by name as (left, top, right, bottom, colour)."""
    points, areas, lines = {}, {}, []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            words = line.split()
            lines.append(words)
            if len(words) == 5 and words[0] == "pixel":
                points[words[1]] = (int(words[2]), int(words[3]), words[4])
            elif len(words) == 7 and words[0] == "area":
                areas[words[1]] = (int(words[2]), int(words[3]), int(words[4]), int(words[5]), words[6])
    return points, areas, lines


def holds_colour(dump, left, top, right, bottom, colour):
    return any(dump.pixel(x, y) == colour for y in range(top, bottom + 1) for x in range(left, right + 1))


def point_faults(dump, points, expected):
    failures = []
    for name, colour in expected.items():
        if name not in points:
            failures.append("no %s point reported" % name)
            continue
        x, y, reported = points[name]
        if reported != colour:
            failures.append("%s: the program expects %s, the check %s" % (name, reported, colour))
        if dump.pixel(x, y) != colour:
            failures.append("%s at %d,%d is %s, not %s" % (name, x, y, dump.pixel(x, y), colour))
    return failures


def area_faults(dump, areas, expected):
    failures = []
    for name, colour in expected.items():
        if name not in areas:
            failures.append("no %s area reported" % name)
            continue
        left, top, right, bottom, reported = areas[name]
        if reported != colour:
            failures.append("%s: the program expects %s, the check %s" % (name, reported, colour))
        if not holds_colour(dump, left, top, right, bottom, colour):
            failures.append("%s: no %s pixel in %d,%d-%d,%d" % (name, colour, left, top, right, bottom))
    return failures


def screen_dump(argv, what):
    """(the screenshot, the faults of the whole screen) or (None, None)
    when the check was given no screenshot."""
    if len(argv) < 3:
        return None, None
    dump = Dump(argv[2])
    return dump, whole_screen_faults(dump, what)

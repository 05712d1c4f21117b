#!/usr/bin/env python3
"""Checks the HTML view's screenshot: the view was created in the window,
is visible and took the navigation, and the browser's own window is a
child placed inside the window's client area; the window shows on the
screen with its title "HTML View Test" drawn in its caption band, and its
client area is painted, not black (the engine here shows no page: the
browser is placed with an unset position rectangle, so its window has no
size and the area stays blank).

    html_view_shot_check.py REPORT XWD
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
from screen_checks import commonest, flat_share, title_faults, whole_screen_faults  # noqa: E402


def main():
    lines = report(sys.argv[1])
    dump = Dump(sys.argv[2])
    failures = []
    created, visible, navigated = lines["view"][:3]
    if created != "1":
        failures.append("the view was not created")
    if visible != "1":
        failures.append("the view is not visible")
    if int(navigated, 16) != 0:
        failures.append("the navigation answered %s" % navigated)
    host = tuple(map(int, lines["host"][:4]))
    if lines["browser"][0] == "none":
        failures.append("the window holds no browser window")
    else:
        left, top = map(int, lines["browser"][:2])
        if not (host[0] <= left < host[2] and host[1] <= top < host[3]):
            failures.append("the browser window at %d,%d lies outside the client area %s" % (left, top, host))
    inside = (host[0], host[1], host[2] - 1, host[3] - 1)
    if commonest(dump, inside) == (0, 0, 0):
        failures.append("the client area is black (unpainted)")
    elif flat_share(dump, inside) < 0.9:
        failures.append("the client area is not blank (%.2f one colour)" % flat_share(dump, inside))
    failures += whole_screen_faults(dump, "the HTML view window")
    failures += title_faults(dump, "the HTML view window", sys.argv[1], "window", "HTML View Test")
    return verdict("html view", failures)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the tree panel's and status bar's screenshots. On the screen with
the menu open: the branch tree shows its branches (drawn pixels in its
rectangle), the splitter stands right of the tree and left of the selected
branch's patch, which shows its colour; the status bar runs along the
bottom of the window in its background colour, and its first pane shows the
hot option's description (read back "Opens a file from the disk.", drawn
pixels in the pane). On the screen after the macro hotkey the pane shows
"Macro recording started.  Press Ctrl+Shift+R to stop recording." (read
back), a longer text than before (more drawn pixels). A one-pixel line
parts the first pane from the fixed second one, which keeps its text. The window's own text
is "Tree Panel Test" and its caption band shows it.

    tree_panel_shot_check.py REPORT XWD_MENU XWD_MACRO
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_dump import Dump, verdict  # noqa: E402
from screen_checks import black_faults, drawn, title_faults  # noqa: E402

MENU_TEXT = "Opens a file from the disk."
MACRO_TEXT = "Macro recording started.  Press Ctrl+Shift+R to stop recording."


def reported(path):
    out = {}
    for line in open(path).read().splitlines():
        if " " in line:
            key, rest = line.split(" ", 1)
            out.setdefault(key, rest)
    return out


def rect_of(text):
    return tuple(map(int, text.split()[:4]))


def main():
    path = sys.argv[1]
    got = reported(path)
    menu, macro = Dump(sys.argv[2]), Dump(sys.argv[3])
    failures = []
    tree = rect_of(got["tree"])
    splitter = rect_of(got["splitter"])
    patch = rect_of(got["patch"])
    patch_colour = got["patch"].split()[4]
    bar = rect_of(got["bar"])
    bar_colour = got["bar"].split()[4]
    pane = rect_of(got["pane"])
    fixed = rect_of(got["fixed"])
    if not tree[2] < splitter[0] < splitter[2] < patch[0]:
        failures.append("tree %s, splitter %s and patch %s are not in one row" % (tree, splitter, patch))
    if drawn(menu, tree) < 30:
        failures.append("the tree %s shows no branches" % (tree,))
    cx, cy = (patch[0] + patch[2]) // 2, (patch[1] + patch[3]) // 2
    if menu.pixel(cx, cy) != patch_colour:
        failures.append("the patch shows %s, not %s" % (menu.pixel(cx, cy), patch_colour))
    if not bar[1] > patch[3]:
        failures.append("the bar %s is not below the panel" % (bar,))
    x = bar[2] - 5
    if menu.pixel(x, (bar[1] + bar[3]) // 2) != bar_colour:
        failures.append("the bar's right end shows %s, not %s" % (menu.pixel(x, (bar[1] + bar[3]) // 2), bar_colour))
    if got.get("menu") != MENU_TEXT:
        failures.append("with the option hot the pane read %r" % got.get("menu"))
    if got.get("macro") != MACRO_TEXT:
        failures.append("after the macro hotkey the pane read %r" % got.get("macro"))
    background = tuple(int(bar_colour[i:i + 2], 16) for i in (1, 3, 5))
    ink_menu = drawn(menu, pane, background)
    ink_macro = drawn(macro, pane, background)
    if ink_menu < 8 * 10:
        failures.append("only %d text pixels in the pane with the option hot" % ink_menu)
    if ink_macro <= ink_menu:
        failures.append("the macro text (%d pixels) is not longer than the option's (%d)" % (ink_macro, ink_menu))
    line_x = pane[2]
    if fixed[0] != line_x + 1:
        failures.append("the fixed pane %s does not follow the first %s" % (fixed, pane))
    mid = (bar[1] + bar[3]) // 2
    if menu.pixel(line_x, mid) == bar_colour:
        failures.append("no line between the panes at x %d" % line_x)
    if drawn(macro, fixed, background) < 8 * 3:
        failures.append("the fixed pane's text is not drawn")
    failures += black_faults(menu, "the tree panel window")
    failures += title_faults(menu, "the tree panel window", path, "menu", "Tree Panel Test")
    return verdict("tree panel", failures)


if __name__ == "__main__":
    sys.exit(main())

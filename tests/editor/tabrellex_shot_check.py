#!/usr/bin/env python3
"""Checks the editor program's first screen in a 640x480 virtual desktop:
the window takes 0.9 of the screen in both directions (the framework takes
its fractions of a screen of at least 1280x1024 and fits the window into
the real one, so here it fills the desktop), and its start page
shows the program picture (its own colours in the client area) among other
content. The toolbar along the top shows its default
entries (the Warnings entry's picture in the top band) and the start page
its buttons below it (the pictures of Open Nonstandard File and Graph,
which the toolbar hides by default).

Then a file handed to the running window by a second start: the start page
is gone (no program picture, no start buttons), the toolbar stays, and the
file shows as a table in a tab: the cells' texts make many dark pixels on
the table's light background below the toolbar and the tab row. The
toolbar's pictures are the program's own (found pixel for pixel), no two
neighbours alike and no flat coloured square among them.

Then Alt+F pressed as a user would: the File menu opens in the
framework's popup-menu window just under the window's caption, at its
left, with its entries drawn: the menu's rectangle is mostly one light
colour (not black), and dark text stands in at least six separate rows of
it (Open, Save, Close, ... ). The window is made shorter than the menu
before (see menu_faults).

The first two screens: the window's own text (read back by the program) is the
caption's, "Tabrelle" and then "Tabrelle - " and the file's path, and that
text is drawn in the caption band right of the icon.

Then the Associate dialog, opened by the File menu's command: its caption
reads "Associate" and its light client area holds rows of text and
controls (see associate_faults).

Then three windows of the File menu's commands, each captioned with its
title, light and with text in separate rows: File Properties of the open
file (its note, five choices and check boxes, the buttons), Restore Backup
after a save (the table's header and the save's backup, the buttons
below), and Open Nonstandard File for a second file (see dialog_faults).
Then the Export HTML dialog and the Print dialog of table printing, each
opened by its File menu command over the open file: the caption reads
"Export HTML" / "Print", the light client area holds rows of text and
controls, and the Print dialog shows the print picture (its Print button).

    tabrellex_shot_check.py REPORT XWD_START XWD_FILE [XWD_MENU [XWD_ASSOCIATE
                            [XWD_PROPERTIES XWD_BACKUPS XWD_NONSTANDARD [XWD_EXPORT [XWD_PRINT]]]]]
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
from screen_dump import Dump, report, verdict  # noqa: E402
import program_pictures  # noqa: E402
from screen_checks import area_faults, caption_faults, commonest, drawn, whole_screen_faults  # noqa: E402

DESKTOP = (640, 480)
FRACTION_BASE = (1280, 1024)
PROGRAM_PICTURE = 10
WARNINGS_PICTURE = 2915
NONSTANDARD_PICTURE = 5001
GRAPH_PICTURE = 2918
PRINT_PICTURE = 2012
# The colour the clear pixels of a scaled picture carry before they are
# drawn through their mask (RGB 247, 8, 221).
KEY_COLOUR = "#F708DD"
# The toolbar's band: the top of the client area.
TOOLBAR_BAND = 90


def toolbar_faults(area, shot):
    """The toolbar's pictures in the top band: a row of at least eight, no
    two neighbours alike, no flat coloured square among them."""
    left, top, right, bottom = area
    screen = program_pictures.Screen(shot, (left, top, right, top + TOOLBAR_BAND))
    background = commonest(shot, (left, top, right, top + TOOLBAR_BAND))
    background = tuple(int(background[i:i + 2], 16) for i in (1, 3, 5)) if isinstance(background, str) else background
    entries = program_pictures.toolbar_entries(screen, background)
    faults = []
    if len(entries) < 8:
        faults.append("the toolbar shows only %d pictures (%s)" % (len(entries), entries))
    for a, b in zip(entries, entries[1:]):
        if program_pictures.alike(screen, a, b):
            faults.append("neighbouring toolbar pictures at x %d and %d are alike" % (a[0], b[0]))
    flat = [e for e in entries if program_pictures.flat(screen, e)]
    if flat:
        faults.append("flat coloured squares in the toolbar at %s" % flat[:5])
    return faults


def dark(colour):
    return sum(int(colour[i:i + 2], 16) for i in (1, 3, 5)) < 3 * 0x60


def file_failures(area, shot):
    left, top, right, bottom = area
    failures = []
    band, below = {}, {}
    for y in range(max(top, 0), min(bottom, DESKTOP[1])):
        for x in range(max(left, 0), min(right, DESKTOP[0])):
            c = shot.pixel(x, y)
            part = band if y < top + TOOLBAR_BAND else below
            part[c] = part.get(c, 0) + 1
    if not program_pictures.shown(shot, (left, top, right, top + TOOLBAR_BAND), WARNINGS_PICTURE):
        failures.append("with the file: the toolbar's Warnings entry is not at the top of the window")
    for name, resource in (("program picture", PROGRAM_PICTURE), ("start button Graph CSV Data", GRAPH_PICTURE)):
        if program_pictures.shown(shot, (left, top + TOOLBAR_BAND, right, bottom), resource):
            failures.append("with the file: the start page's %s still shows" % name)
    # The table's background is the commonest colour under the band; the
    # texts of 6 rows by 4 columns are dark on it.
    if not below:
        return failures + ["with the file: no client area"]
    background = max(below, key=below.get)
    if dark(background):
        failures.append("with the file: the table's background %s is dark" % background)
    text = sum(n for c, n in below.items() if dark(c))
    if text < 300:
        failures.append("with the file: only %d text pixels in the table" % text)
    return failures


def menu_faults(lines, shot):
    """The File menu's window stands under the File title with its entries
    drawn. The program made its window shorter than the menu first: on this
    display (Wine 8 under Xvfb, X11 driver) a popup window that lies wholly
    inside a shown top-level window of its own process stays all black on
    the screen although its own device context reads back painted; partly
    outside it, or shown by another process, it shows its colour."""
    if "menu" not in lines:
        return ["with the menu: no menu window reported"]
    left, top, right, bottom = map(int, lines["menu"][:4])
    w_left, w_top = map(int, lines["window_file"][:2])
    if right - left < 60 or bottom - top < 60:
        return ["with the menu: the menu window %s is too small for the File menu" % ((left, top, right, bottom),)]
    faults = []
    if not (w_left <= left <= w_left + 80 and w_top + 22 <= top <= w_top + 90):
        faults.append("with the menu: the menu at %d,%d is not under the File title (window at %d,%d)"
                      % (left, top, w_left, w_top))
    faults += area_faults(shot, "with the menu", (left + 2, top + 2, right - 2, bottom - 2), most=0.985)
    background = commonest(shot, (left, top, right, bottom))
    if dark("#%02X%02X%02X" % background):
        faults.append("with the menu: its background %s is dark" % (background,))
    # Rows of the menu with text in them, counted as separate bands.
    bands, inside = 0, False
    for y in range(top + 2, bottom - 1):
        ink = drawn(shot, (left + 4, y, right - 4, y), background) >= 2
        if ink and not inside:
            bands += 1
        inside = ink
    if bands < 6:
        faults.append("with the menu: text in only %d rows of the menu" % bands)
    return faults + whole_screen_faults(shot, "with the menu")


def associate_faults(lines, shot):
    """The Associate dialog over the window: its caption reads "Associate",
    its client area is light and holds text in at least five separate rows
    (the heading, the note, the Extension row, the 'New' menu box and the
    buttons)."""
    if "associate" not in lines:
        return ["with the dialog: no Associate dialog reported"]
    left, top, right, bottom = map(int, lines["associate"][:4])
    if right - left < 300 or bottom - top < 150:
        return ["with the dialog: the dialog %s is too small" % ((left, top, right, bottom),)]
    faults = window_faults(lines, "associate", shot, "Associate")
    body = (left + 6, top + 30, right - 6, bottom - 6)
    faults += area_faults(shot, "with the dialog", body, most=0.985)
    background = commonest(shot, body)
    if dark("#%02X%02X%02X" % background):
        faults.append("with the dialog: its background %s is dark" % (background,))
    bands, inside = 0, False
    for y in range(body[1], body[3]):
        ink = drawn(shot, (body[0], y, body[2], y), background) >= 2
        if ink and not inside:
            bands += 1
        inside = ink
    if bands < 5:
        faults.append("with the dialog: text in only %d rows" % bands)
    return faults


def dialog_faults(lines, state, shot, title, rows, least=(250, 120), strip=None):
    """A dialog of the program: its caption reads the title, its client
    area is light and holds text or controls in at least `rows` separate
    rows (counted across the body, or across the columns `strip` gives
    from its left edge: a table's frame joins its rows across the body)."""
    if state not in lines:
        return ["with %s: no window reported" % title]
    left, top, right, bottom = map(int, lines[state][:4])
    if right - left < least[0] or bottom - top < least[1]:
        return ["with %s: the window %s is too small" % (title, (left, top, right, bottom))]
    faults = window_faults(lines, state, shot, title)
    body = (left + 6, top + 30, right - 6, bottom - 6)
    faults += area_faults(shot, "with " + title, body, most=0.985)
    background = commonest(shot, body)
    if dark("#%02X%02X%02X" % background):
        faults.append("with %s: its background %s is dark" % (title, background))
    across = (left + strip[0], left + strip[1]) if strip else (body[0], body[2])
    bands, inside = 0, False
    for y in range(body[1], body[3]):
        ink = drawn(shot, (across[0], y, across[1], y), background) >= 2
        if ink and not inside:
            bands += 1
        inside = ink
    if bands < rows:
        faults.append("with %s: text in only %d rows" % (title, bands))
    return faults


def window_faults(lines, state, shot, wanted):
    words = lines["window_" + state]
    left, top, right, bottom = map(int, words[:4])
    text = " ".join(words[4:])
    if wanted is None:
        good = text.startswith("Tabrelle - ") and text.endswith("\\shot_sample.csv")
        wanted = text if good else "Tabrelle - ...\\shot_sample.csv"
    # The caption's text right of the icon, in the caption's rows above the
    # menu bar.
    text_rect = (left + 24, top + 3, min(right, left + 24 + 7 * len(wanted)), top + 20)
    return (whole_screen_faults(shot, state)
            + caption_faults(shot, "the %s window" % state, (left, top, right, top + 22), text_rect, text, wanted))


def command_dialog_faults(lines, shot, state, caption, rows, picture=None):
    """A dialog a File menu command opened: its caption, a light client area
    with text and controls in at least `rows` separate rows, and the
    picture `picture` in it when one is named."""
    if state not in lines:
        return ["with %s: no dialog reported" % caption]
    left, top, right, bottom = map(int, lines[state][:4])
    if right - left < 200 or bottom - top < 120:
        return ["with %s: the dialog %s is too small" % (caption, (left, top, right, bottom))]
    faults = window_faults(lines, state, shot, caption)
    body = (left + 6, top + 30, right - 6, bottom - 6)
    faults += area_faults(shot, "with %s" % caption, body, most=0.985)
    background = commonest(shot, body)
    if dark("#%02X%02X%02X" % background):
        faults.append("with %s: its background %s is dark" % (caption, background))
    bands, inside = 0, False
    for y in range(body[1], body[3]):
        ink = drawn(shot, (body[0], y, body[2], y), background) >= 2
        if ink and not inside:
            bands += 1
        inside = ink
    if bands < rows:
        faults.append("with %s: text in only %d rows" % (caption, bands))
    if picture is not None:
        if not program_pictures.shown(shot, body, picture):
            faults.append("with %s: the picture %d is not shown" % (caption, picture))
    return faults


def main():
    lines = report(sys.argv[1])
    left, top, right, bottom, width, height = map(int, lines["start"][:6])
    shot = Dump(sys.argv[2])
    failures = []
    failures += window_faults(lines, "start", shot, "Tabrelle")
    if len(sys.argv) > 3:
        file_shot = Dump(sys.argv[3])
        failures += file_failures(tuple(map(int, lines["file"][:4])), file_shot)
        failures += toolbar_faults(tuple(map(int, lines["file"][:4])), file_shot)
        failures += window_faults(lines, "file", file_shot, None)
    if len(sys.argv) > 4:
        failures += menu_faults(lines, Dump(sys.argv[4]))
    if len(sys.argv) > 5:
        failures += associate_faults(lines, Dump(sys.argv[5]))
    if len(sys.argv) > 8:
        failures += dialog_faults(lines, "properties", Dump(sys.argv[6]), "File Properties", 8)
        # Inside the Filename column: its header's frame and name, then the
        # backup the save made.
        failures += dialog_faults(lines, "backups", Dump(sys.argv[7]), "Restore Backup", 3, strip=(14, 76))
        failures += dialog_faults(lines, "nonstandard", Dump(sys.argv[8]), "Open Nonstandard File", 6)
    if len(sys.argv) > 9:
        # Heading, the two radios, the path row, the buttons.
        failures += command_dialog_faults(lines, Dump(sys.argv[9]), "export_html", "Export HTML", 5)
    if len(sys.argv) > 10:
        # Heading, font size, font face, padding, the buttons.
        failures += command_dialog_faults(lines, Dump(sys.argv[10]), "print", "Print", 5, PRINT_PICTURE)
    for got, side, base in ((width, DESKTOP[0], FRACTION_BASE[0]), (height, DESKTOP[1], FRACTION_BASE[1])):
        wanted = min(round(0.9 * max(side, base)), side)
        if abs(got - wanted) > 3:
            failures.append("window side %d is not %d (0.9 of the screen, fitted)" % (got, wanted))
    colours = {}
    for y in range(max(top, 0), min(bottom, DESKTOP[1]), 2):
        for x in range(max(left, 0), min(right, DESKTOP[0]), 2):
            c = shot.pixel(x, y)
            colours[c] = colours.get(c, 0) + 1
    band, below = {}, {}
    for y in range(max(top, 0), min(bottom, DESKTOP[1])):
        for x in range(max(left, 0), min(right, DESKTOP[0])):
            c = shot.pixel(x, y)
            part = band if y < top + TOOLBAR_BAND else below
            part[c] = part.get(c, 0) + 1
    if not program_pictures.shown(shot, (left, top, right, top + TOOLBAR_BAND), WARNINGS_PICTURE):
        failures.append("the toolbar's Warnings entry is not at the top of the window")
    page = (left, top + TOOLBAR_BAND, right, bottom)
    for name, resource in (("Open Nonstandard File", NONSTANDARD_PICTURE), ("Graph CSV Data", GRAPH_PICTURE)):
        if not program_pictures.shown(shot, page, resource):
            failures.append("the start button %s is not on the start page" % name)
    if not program_pictures.shown(shot, page, PROGRAM_PICTURE):
        failures.append("the program picture is not on the start page")
    if len(colours) < 4:
        failures.append("the client area is nearly blank: %s" % sorted(colours)[:8])
    # The clear pixels of a picture drawn scaled (the caption's icon among
    # them) carry a key colour until they are drawn through their mask: it
    # never shows.
    keyed = sum(1 for y in range(0, 40) for x in range(0, DESKTOP[0]) if shot.pixel(x, y) == KEY_COLOUR)
    if keyed:
        failures.append("%d pixels of the key colour %s in the caption and menu band" % (keyed, KEY_COLOUR))
    return verdict("editor start", failures)


if __name__ == "__main__":
    sys.exit(main())

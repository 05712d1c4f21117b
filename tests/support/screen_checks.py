#!/usr/bin/env python3
"""What a screenshot must show, as checks that give a list of faults.

The programs report rectangles in screen pixels (left top right bottom,
right and bottom inclusive) and the texts they read back from their
windows; these checks read the pixels inside them:

    lines(path)                     every report line as a list of words
    reported_controls(path, state)  the "control STATE L T R B CAPTION"
                                    lines of a state as (name, caption, rect)
    reported_title(path, state)     the "title STATE TEXT" and "caption
                                    STATE L T R B" lines of a state
    drawn(dump, rect)               pixels of another colour than the
                                    rectangle's commonest one (text, edges)
    flat_share(dump, rect)          the share of the commonest colour
    caption_faults(...)             a caption band with its text drawn, and
                                    the window's text as the program read it
    controls_faults(dump, controls) each control's caption drawn inside it
    black_faults(dump, what)        black (unpainted) areas on the desktop
    table_dialog_faults(...)        a dialog around a table: its caption and
                                    headings as read, its size, the table and
                                    button row drawn, little black
    on_screen_faults(...)           a window or area wholly on the screen
                                    and of a least size
    whole_screen_faults(dump, what) a screen that is one colour throughout
    window_screen_faults(...)       a window's area, the whole screen and
                                    its caption on a state's screen
    screens_faults(...)             the screens of a report, each with its
                                    own check and the whole-screen check
    window_screens(...)             each state's screen of a window, with the
                                    faults every window screen is checked for
"""


def lines(path):
    return [line.split() for line in open(path).read().splitlines() if line.strip()]


def reported_controls(path, state):
    """The controls a program reported for a state's screen, in report order."""
    out = []
    for words in lines(path):
        if len(words) >= 6 and words[0] == "control" and words[1] == state:
            caption = " ".join(words[6:])
            out.append((caption or "(no caption)", caption, tuple(map(int, words[2:6]))))
    return out


def reported_title(path, state):
    """(the window's own text, where its caption text is drawn) for a state;
    None for what was not reported."""
    text, rect = None, None
    for words in lines(path):
        if len(words) >= 2 and words[0] == "title" and words[1] == state:
            text = " ".join(words[2:])
        elif len(words) == 6 and words[0] == "caption" and words[1] == state:
            rect = tuple(map(int, words[2:6]))
    return text, rect


def title_faults(dump, what, path, state, wanted):
    """The window's own text is the one wanted and its caption text is drawn
    where the window says it draws it."""
    text, rect = reported_title(path, state)
    if text is None or rect is None:
        return ["%s: no title reported" % what]
    faults = []
    if text != wanted:
        faults.append("%s: the window's text is %r, not %r" % (what, text, wanted))
    ink = drawn(dump, rect)
    if ink < text_pixels_wanted(wanted) // 2:
        faults.append("%s: only %d text pixels in the caption's text %s (%r)" % (what, ink, rect, wanted))
    return faults


def clipped(dump, rect):
    left, top, right, bottom = rect
    return (max(left, 0), max(top, 0), min(right, dump.width - 1), min(bottom, dump.height - 1))


def colours(dump, rect, step=1):
    left, top, right, bottom = clipped(dump, rect)
    counts = {}
    for y in range(top, bottom + 1, step):
        for x in range(left, right + 1, step):
            c = dump.rgb(x, y)
            counts[c] = counts.get(c, 0) + 1
    return counts


def commonest(dump, rect):
    counts = colours(dump, rect)
    return max(counts, key=counts.get) if counts else None


def drawn(dump, rect, background=None):
    """Pixels inside rect that differ from background (by default the
    rectangle's commonest colour) by more than a shade."""
    counts = colours(dump, rect)
    if not counts:
        return 0
    if background is None:
        background = max(counts, key=counts.get)
    return sum(n for c, n in counts.items() if max(abs(a - b) for a, b in zip(c, background)) > 24)


def flat_share(dump, rect, step=2):
    counts = colours(dump, rect, step)
    total = sum(counts.values())
    return max(counts.values()) / total if total else 1.0


def hex_colour(rgb):
    return "#%02X%02X%02X" % rgb


def text_pixels_wanted(text):
    """A lower bound on the pixels a drawn text of this many visible
    characters leaves at the smallest font here (about 8 a character)."""
    return 8 * len(text.replace(" ", ""))


def caption_faults(dump, what, band, text_rect, text_read, text_wanted, band_colour=None):
    """The caption band: its commonest colour fills most of it (band_colour
    when given), its text is drawn (pixels of other colours inside the
    text's own rectangle, away from icon and buttons), and the window's own
    text as the program read it is the one wanted."""
    faults = []
    if text_read != text_wanted:
        faults.append("%s: the window's text is %r, not %r" % (what, text_read, text_wanted))
    left, top, right, bottom = band
    if bottom - top < 8 or right - left < 40:
        return faults + ["%s: the caption band %s is too small to read" % (what, band)]
    background = commonest(dump, band)
    if band_colour is not None and hex_colour(background) != band_colour:
        faults.append("%s: the caption band is %s, not %s" % (what, hex_colour(background), band_colour))
    if background == (0, 0, 0):
        faults.append("%s: the caption band is black" % what)
    ink = drawn(dump, text_rect, background)
    if ink < text_pixels_wanted(text_wanted):
        faults.append("%s: only %d text pixels in the caption's text %s (%r wants %d)"
                      % (what, ink, text_rect, text_wanted, text_pixels_wanted(text_wanted)))
    return faults


def controls_faults(dump, what, controls, minimum=12):
    """controls: (name, caption, rect); each control shows its caption
    (pixels of other colours than its face inside its rectangle)."""
    faults = []
    for name, caption, rect in controls:
        left, top, right, bottom = rect
        if right <= left or bottom <= top:
            faults.append("%s: the control %s has no area %s" % (what, name, rect))
            continue
        ink = drawn(dump, (left + 2, top + 2, right - 2, bottom - 2))
        wanted = max(minimum, text_pixels_wanted(caption) // 2)
        if ink < wanted:
            faults.append("%s: the control %s shows no caption %r (%d pixels drawn, %d wanted)"
                          % (what, name, caption, ink, wanted))
    return faults


def area_faults(dump, what, rect, most=0.97):
    """Where controls stand no single colour covers nearly all of rect, and
    the area is not black."""
    faults = []
    share = flat_share(dump, rect)
    colour = commonest(dump, rect)
    if share > most:
        faults.append("%s: %.0f%% of %s is the one colour %s" % (what, 100 * share, rect, hex_colour(colour)))
    if colour == (0, 0, 0):
        faults.append("%s: the area %s is mostly black (unpainted)" % (what, rect))
    return faults


def black_faults(dump, what, rect=(0, 0, 639, 479), most=0.02):
    """Black (an unpainted client area) over more than a sliver of rect (by
    default the 640x480 virtual desktop, whose own colour is blue)."""
    counts = colours(dump, rect, 2)
    total = sum(counts.values())
    share = counts.get((0, 0, 0), 0) / total if total else 0.0
    if share > most:
        return ["%s: %.0f%% of %s is black (unpainted)" % (what, 100 * share, rect)]
    return []


def table_dialog_faults(dump, what, rect, texts, caption, headings, minimum, button_part):
    """A dialog around a table at rect (left top right bottom), from the
    texts the program read ("CAPTION|HEADINGS|ROWS|BUTTONS"): the caption
    and headings as given, at least minimum (width, height) pixels, the
    table's upper half and the bottom 1/button_part of the height drawn (no
    one colour covers them), and black (the table's text) on at most a tenth."""
    left, top, right, bottom = rect
    faults = []
    if texts[0] != caption:
        faults.append("caption %r" % texts[0])
    if len(texts) < 4 or texts[1] != headings:
        faults.append("table headings %r" % texts[1:2])
    if right - left < minimum[0] or bottom - top < minimum[1]:
        faults.append("the dialog is only %dx%d" % (right - left, bottom - top))
    height = bottom - top
    faults += area_faults(dump, what + " table", (left, top, right - 1, top + height // 2))
    faults += area_faults(dump, what + " buttons", (left, bottom - height // button_part, right - 1, bottom - 1))
    faults += black_faults(dump, what, (left, top, right - 1, bottom - 1), 0.1)
    return faults


def on_screen_faults(dump, what, rect, width, height, small="is too small"):
    """RECT wholly on the screen and at least WIDTH by HEIGHT pixels (SMALL
    says what a smaller one is)."""
    left, top, right, bottom = rect
    faults = []
    if not (0 <= left < right < dump.width and 0 <= top < bottom < dump.height):
        faults.append("%s %r is not on the screen" % (what, rect))
    if right - left < width or bottom - top < height:
        faults.append("%s %r %s" % (what, rect, small))
    return faults


def whole_screen_faults(dump, what):
    """A screen of one colour throughout (no desktop, no window)."""
    share = flat_share(dump, (0, 0, dump.width - 1, dump.height - 1), 4)
    if share > 0.995:
        return ["%s: the whole screen is one colour %s" % (what, hex_colour(commonest(dump, (0, 0, 7, 7))))]
    return []


def window_screen_faults(dump, what, path, state, title, rect):
    """The screen of a window's state: the window's area RECT not one flat
    colour, the screen not one colour throughout, and the caption TITLE
    drawn."""
    faults = area_faults(dump, what, rect)
    faults += whole_screen_faults(dump, what)
    faults += title_faults(dump, what, path, state, title)
    return faults


def screens_faults(path, screens, checks):
    """The faults of the screens of SCREENS (screen files, in order), one a
    check of CHECKS ((faults(path, dump), what)): each check's own, then
    each screen's whole-screen faults."""
    from screen_dump import Dump
    dumps = [Dump(screens[index]) for index in range(len(checks))]
    faults = []
    for (check, _), dump in zip(checks, dumps):
        faults += check(path, dump)
    for (_, what), dump in zip(checks, dumps):
        faults += whole_screen_faults(dump, what)
    return faults


def window_screens(path, screens, states, window_of, failures):
    """Each of STATES ((state, title, what)) that the report at PATH shows,
    with its screen from SCREENS (one file per state, in order), as
    (state, what, dump): the state reported, the screen taken, nothing
    wholly one colour or black, the caption TITLE drawn, and the window's
    area WINDOW_OF(state) not one flat colour. What is missing or wrong is
    added to FAILURES."""
    from screen_dump import Dump
    words = lines(path)
    for index, (state, title, what) in enumerate(states):
        if [state] not in words:
            failures.append("%s never showed" % what)
            continue
        if len(screens) <= index:
            failures.append("no screen of %s" % what)
            continue
        dump = Dump(screens[index])
        failures += whole_screen_faults(dump, what)
        failures += black_faults(dump, what)
        failures += title_faults(dump, what, path, state, title)
        failures += area_faults(dump, what, window_of(state))
        yield state, what, dump

"""The program's pictures as scripts/make-pictures makes them, for the
screenshot checks: whether a picture is shown in a part of a screen (by its
colours), the pictures of a toolbar, whether two of them are alike and
whether one is a flat coloured square (what a missing picture looks like).

The pictures are made again here from the same recipes and icon set as the
build makes them, so a check needs no build folder. The program resamples
its pictures as it draws them (a picture of 16 pixels is drawn at 17 on the
test display): colours are compared within a tolerance.
"""
import importlib.machinery
import importlib.util
import os

here = os.path.dirname(os.path.abspath(__file__))
top = os.path.join(here, "..", "..")

_module = None
_pictures = None


def maker():
    global _module
    if _module is None:
        path = os.path.join(top, "scripts", "make-pictures")
        loader = importlib.machinery.SourceFileLoader("make_pictures", path)
        spec = importlib.util.spec_from_loader("make_pictures", loader)
        _module = importlib.util.module_from_spec(spec)
        loader.exec_module(_module)
    return _module


def pictures():
    """id -> rows of (r, g, b, a), every picture of the tables."""
    global _pictures
    if _pictures is None:
        m = maker()

        def read(*parts):
            return open(os.path.join(top, *parts), encoding="utf-8").read()

        table = m.recipes_of_tables(read("qx", "window", "stock_pictures.cpp"),
                                    read("editor", "editor_pictures.cpp"), read("editor", "editor_pictures.h"))
        _pictures = {resource: m.picture(recipe, size) for resource, (_, size, recipe) in table.items()}
    return _pictures


class Screen:
    """The pixels of a part of a screen dump, read once."""

    def __init__(self, shot, rect):
        left, top_, right, bottom = rect
        self.left, self.top = max(left, 0), max(top_, 0)
        self.right, self.bottom = min(right, shot.width), min(bottom, shot.height)
        self.rows = [[shot.rgb(x, y) for x in range(self.left, self.right)] for y in range(self.top, self.bottom)]

    def at(self, x, y):
        return self.rows[y - self.top][x - self.left]


def saturated(rgb):
    return max(rgb) - min(rgb) >= 40


def palette(resource, shift=5):
    """The picture's colours cut to 8 - SHIFT bits a channel: its saturated
    ones, or all of its opaque ones when it has no saturated colour."""
    colours = [p[:3] for row in pictures()[resource] for p in row if p[3] == 255]
    chosen = [c for c in colours if saturated(c)] or colours
    return {tuple(v >> shift for v in c) for c in chosen}


NEIGHBOURS = [(a, b, c) for a in (-1, 0, 1) for b in (-1, 0, 1) for c in (-1, 0, 1)]


def shown(shot, rect, resource, share=0.6, shift=5):
    """Whether the rectangle of the screen holds the picture's colours: at
    least SHARE of them (cut to 8 - SHIFT bits a channel) are there, give or
    take one step a channel."""
    wanted = palette(resource, shift)
    keep_grey = not any(saturated(tuple(v << shift for v in c)) for c in wanted)
    screen = Screen(shot, rect)
    present = {tuple(v >> shift for v in c) for row in screen.rows for c in row if keep_grey or saturated(c)}
    near = sum(1 for w in wanted if any((w[0] + d[0], w[1] + d[1], w[2] + d[2]) in present for d in NEIGHBOURS))
    return near >= share * len(wanted)


def _ink(c, background):
    return sum(abs(a - b) for a, b in zip(c, background)) > 30


def entries_in_rows(screen, y0, height, background):
    """Runs of columns with ink in the rows y0 .. y0 + height: (left, top,
    right, bottom) of each, cut to its inked rows."""
    ys = range(y0, min(y0 + height, screen.bottom))
    columns = [any(_ink(screen.at(x, y), background) for y in ys) for x in range(screen.left, screen.right)]
    out, start = [], None
    for i, on in enumerate(columns + [False]):
        if on and start is None:
            start = i
        elif not on and start is not None:
            xs = range(screen.left + start, screen.left + i)
            inked = [y for y in ys if any(_ink(screen.at(x, y), background) for x in xs)]
            out.append((screen.left + start, inked[0], screen.left + i, inked[-1] + 1))
            start = None
    return out


def toolbar_entries(screen, background, size=16):
    """The pictures of a toolbar inside the screen part: the row of
    picture-sized entries that holds the most of them."""
    best = []
    for y0 in range(screen.top, screen.bottom - size + 1):
        found = [e for e in entries_in_rows(screen, y0, size, background)
                 if size * 3 // 4 <= e[2] - e[0] <= size * 3 // 2 and e[3] - e[1] >= size * 3 // 4]
        if len(found) > len(best):
            best = found
    return best


def alike(screen, a, b, limit=3):
    """Whether two entries show the same picture: of the same size, with
    fewer than LIMIT pixels that differ clearly (a mark in a corner is
    enough to tell two pictures apart)."""
    if (a[2] - a[0], a[3] - a[1]) != (b[2] - b[0], b[3] - b[1]):
        return False
    differing = 0
    for y in range(a[3] - a[1]):
        for x in range(a[2] - a[0]):
            p, q = screen.at(a[0] + x, a[1] + y), screen.at(b[0] + x, b[1] + y)
            if sum(abs(i - j) for i, j in zip(p, q)) > 60:
                differing += 1
    return differing < limit


def flat(screen, entry, share=0.85):
    """Whether the entry is mostly one saturated colour."""
    left, top_, right, bottom = entry
    counts = {}
    for y in range(top_, bottom):
        for x in range(left, right):
            c = screen.at(x, y)
            counts[c] = counts.get(c, 0) + 1
    colour, n = max(counts.items(), key=lambda kv: kv[1])
    return n >= share * (right - left) * (bottom - top_) and saturated(colour)

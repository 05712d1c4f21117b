"""The program's pictures as scripts/make-pictures makes them, for the
screenshot checks: which colours tell a picture apart on the screen, where
the 16-pixel pictures stand in a part of a screen, and whether a part of a
screen holds a flat coloured square (what a missing picture looks like).

The pictures are made again here from the same recipes and icon set as the
build makes them, so a check needs no build folder.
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
        read = lambda *parts: open(os.path.join(top, *parts), encoding="utf-8").read()  # noqa: E731
        table = m.recipes_of_tables(read("qx", "window", "stock_pictures.cpp"),
                                    read("editor", "editor_pictures.cpp"), read("editor", "editor_pictures.h"))
        _pictures = {resource: m.picture(recipe, size) for resource, (_, size, recipe) in table.items()}
    return _pictures


def hex_colour(rgb):
    return "#%02X%02X%02X" % rgb


def saturated(rgb):
    return max(rgb) - min(rgb) >= 40


def signature(resource):
    """The picture's own colours: saturated colours of its opaque pixels
    that no other picture has (as "#RRGGBB")."""
    everything = pictures()
    own = {p[:3] for row in everything[resource] for p in row if p[3] == 255}
    for other, rows in everything.items():
        if other != resource:
            own -= {p[:3] for row in rows for p in row if p[3] == 255}
    return {hex_colour(c) for c in own if saturated(c)}


def shown(counts, resource, at_least=4):
    """Whether COUNTS (colour "#RRGGBB" -> pixels, of a part of a screen)
    holds at least AT_LEAST pixels of the picture's own colours."""
    colours = signature(resource)
    return sum(counts.get(c, 0) for c in colours) >= at_least


def found(shot, rect, size=16):
    """The SIZE-pixel pictures drawn unscaled inside RECT (left, top, right,
    bottom) of the screen: (x, y, id) of each, every opaque pixel equal."""
    left, top_, right, bottom = rect
    where = {}
    for y in range(top_, bottom):
        for x in range(left, right):
            where.setdefault(shot.pixel(x, y), []).append((x, y))
    out = []
    for resource, rows in pictures().items():
        if len(rows) != size:
            continue
        opaque = [(x, y, hex_colour(p[:3])) for y, row in enumerate(rows) for x, p in enumerate(row) if p[3] == 255]
        if len(opaque) < size:
            continue
        # The rarest colour of the picture on the screen anchors the search.
        ax, ay, colour = min(opaque, key=lambda o: len(where.get(o[2], ())))
        for sx, sy in where.get(colour, ()):
            x0, y0 = sx - ax, sy - ay
            if x0 < left or y0 < top_ or x0 + size > right or y0 + size > bottom:
                continue
            if all(shot.pixel(x0 + x, y0 + y) == c for x, y, c in opaque):
                out.append((x0, y0, resource))
    return sorted(out, key=lambda f: (f[1], f[0]))


def flat_squares(shot, rect, side=12, share=0.9):
    """Top-left corners of SIDE-pixel squares inside RECT that are nearly
    all one saturated colour (stepping by half a side)."""
    left, top_, right, bottom = rect
    out = []
    for y in range(top_, bottom - side, side // 2):
        for x in range(left, right - side, side // 2):
            counts = {}
            for yy in range(y, y + side):
                for xx in range(x, x + side):
                    c = shot.pixel(xx, yy)
                    counts[c] = counts.get(c, 0) + 1
            colour, n = max(counts.items(), key=lambda kv: kv[1])
            rgb = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
            if n >= share * side * side and saturated(rgb):
                out.append((x, y))
    return out

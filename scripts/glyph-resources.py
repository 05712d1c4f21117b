#!/usr/bin/env python3
"""Writes the framework's glyph bitmaps and their resource script.

The check mark, cross, radio disc and the four arrows are palette images whose
indices the drawing code recolours; the drag image is a 32-bit picture with
alpha. Run it from the top of the tree after changing a shape:

    scripts/glyph-resources.py

It writes qx/window/resources/*.bmp and qx/window/resources/glyphs.rc.
"""
import math
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "qx", "window", "resources")


def bmp(width, height, bits, palette, pixel):
    """A BMP file: 40-byte header, palette, bottom-up rows; pixel(x, y) gives
    the index (bits <= 8) or (r, g, b, a) (32 bits), y = 0 at the top."""
    stride = ((width * bits + 31) // 32) * 4
    rows = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        if bits == 32:
            for x in range(width):
                r, g, b, a = pixel(x, y)
                row += bytes((b, g, r, a))
        else:
            acc, n = 0, 0
            for x in range(width):
                acc = (acc << bits) | pixel(x, y)
                n += bits
                if n == 8:
                    row.append(acc)
                    acc, n = 0, 0
            if n:
                row.append(acc << (8 - n))
        row += bytes(stride - len(row))
        rows += row
    colors = len(palette)
    pal = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(rows), 2835, 2835, colors, 0)
    offset = 14 + len(header) + len(pal)
    file_header = b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset)
    return file_header + header + pal + bytes(rows)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def check_mark(x, y):
    # 0 box, 1 mark, 2 its lit upper edge, 3 its shaded lower edge.
    cx, cy = x + 0.5, y + 0.5
    d = min(segment_distance(cx, cy, 7, 18, 14, 26), segment_distance(cx, cy, 14, 26, 29, 9))
    if d <= 2.6:
        return 1
    if d <= 3.6:
        return 2 if cy < 18 + (cx - 7) * 0.1 - (8 if cx > 14 else 0) else 3
    return 0


def cross(x, y):
    # 0 transparent, 1 the colour, 2 lighter rim, 3 darker rim.
    cx, cy = x + 0.5, y + 0.5
    d = min(segment_distance(cx, cy, 7, 7, 29, 29), segment_distance(cx, cy, 29, 7, 7, 29))
    if d <= 2.8:
        return 1
    if d <= 3.8:
        return 2 if cy < 18 else 3
    return 0


def radio(x, y):
    # 17 transparent, 18 the disc, 6 the dot, 12 the light rim, 0 the dark rim.
    cx, cy = x + 0.5 - 22, y + 0.5 - 22
    r = math.hypot(cx, cy)
    if r > 20.5:
        return 17
    if r <= 8:
        return 6
    if r > 18.5:
        return 12 if cx + cy < 0 else 0
    return 18


def arrow(direction):
    # 0 transparent, 1 the arrow: a right-angled triangle as the polygon
    # arrows draw it, base 41 pixels, height 21.
    def up(x, y):
        top, base = 13, 34
        if y < top or y > base:
            return 0
        half = y - top
        return 1 if abs(x - 23) <= half else 0

    def pixel(x, y):
        if direction == "up":
            return up(x, y)
        if direction == "down":
            return up(x, 47 - y)
        if direction == "left":
            return up(y, x)
        return up(y, 47 - x)

    return pixel


def drag_image(x, y):
    # A sheet with folded corner and three text lines over a soft shadow.
    left, top, right, bottom = 14, 8, 46, 52
    if left <= x <= right and top <= y <= bottom:
        fold = (x - (right - 10)) + (top + 10 - y)
        if fold > 10:
            return (0, 0, 0, 0)
        if x == left or x == right or y == top or y == bottom or fold == 10:
            return (70, 90, 120, 255)
        if fold >= 0 and fold < 10 and x > right - 10 and y < top + 10:
            return (200, 210, 225, 255)
        if y in (22, 23, 30, 31, 38, 39) and left + 5 <= x <= right - 6:
            return (90, 120, 170, 255)
        return (250, 251, 253, 255)
    sx, sy = x - 3, y - 3
    if left <= sx <= right and top <= sy <= bottom:
        return (0, 0, 0, 70)
    return (0, 0, 0, 0)


def main():
    gray = [(0, 0, 0)] * 16
    files = {
        "check_mark.bmp": bmp(36, 36, 4, gray, check_mark),
        "cross.bmp": bmp(36, 36, 4, gray, cross),
        "radio_disc.bmp": bmp(44, 44, 8, [(0, 0, 0)] * 256, radio),
        "arrow_up.bmp": bmp(48, 48, 8, [(0, 0, 0)] * 256, arrow("up")),
        "arrow_right.bmp": bmp(48, 48, 8, [(0, 0, 0)] * 256, arrow("right")),
        "arrow_down.bmp": bmp(48, 48, 8, [(0, 0, 0)] * 256, arrow("down")),
        "arrow_left.bmp": bmp(48, 48, 8, [(0, 0, 0)] * 256, arrow("left")),
        "drag_image.bmp": bmp(64, 64, 32, [], drag_image),
    }
    os.makedirs(OUT, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    rc = """// The framework's glyph bitmaps (written by scripts/glyph-resources.py).
2127 BINARY "check_mark.bmp"
2134 BINARY "cross.bmp"
2146 BINARY "radio_disc.bmp"
2174 BINARY "arrow_up.bmp"
2175 BINARY "arrow_right.bmp"
2176 BINARY "arrow_down.bmp"
2177 BINARY "arrow_left.bmp"
2169 BITMAP "drag_image.bmp"
"""
    with open(os.path.join(OUT, "glyphs.rc"), "w") as f:
        f.write(rc)


if __name__ == "__main__":
    main()

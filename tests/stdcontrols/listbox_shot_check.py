#!/usr/bin/env python3
"""Checks the check list's screenshot: the checked entry's box has its box
colour inside and a darker edge, the glyph's square holds pixels of the
text colour, and the checked row is not filled with a highlight.

    listbox_shot_check.py XWD REPORT
"""
import struct
import sys


def channel(value, mask):
    if mask == 0:
        return 0
    shift = (mask & -mask).bit_length() - 1
    return ((value & mask) >> shift) * 255 // (mask >> shift)


class Dump:
    def __init__(self, path):
        self.data = open(path, "rb").read()
        f = struct.unpack(">25I", self.data[:100])
        self.start = f[0] + f[19] * 12
        self.order = "little" if f[7] == 0 else "big"
        self.size, self.line = f[11] // 8, f[12]
        self.masks = f[14], f[15], f[16]

    def pixel(self, x, y):
        o = self.start + y * self.line + x * self.size
        v = int.from_bytes(self.data[o:o + self.size], self.order)
        return "#%02X%02X%02X" % tuple(channel(v, m) for m in self.masks)


def main():
    dump = Dump(sys.argv[1])
    lines = {p[0]: p[1:] for p in (l.split() for l in open(sys.argv[2]).read().splitlines() if l.strip())}
    failures = []
    l, t, r, b = map(int, lines["box"][:4])
    box_colour = lines["box"][4]
    inside = [dump.pixel(x, y) for x in range(l + 2, r - 1) for y in range(t + 2, b - 1)]
    if box_colour not in inside:
        failures.append("no box colour %s inside the check box" % box_colour)
    if dump.pixel(l, (t + b) // 2) == box_colour:
        failures.append("the check box has no edge")
    l, t, r, b = map(int, lines["glyph"][:4])
    text_colour = lines["glyph"][4]
    square = [dump.pixel(x, y) for x in range(l, r + 1) for y in range(t, b + 1)]
    if text_colour not in square:
        failures.append("no glyph pixel of %s" % text_colour)
    x, y = map(int, lines["row"][:2])
    if dump.pixel(x, y) != lines["row"][2]:
        failures.append("checked row filled with %s" % dump.pixel(x, y))
    for f in failures:
        print(f)
    print("check list screenshot: %s" % ("fine" if not failures else "%d faults" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

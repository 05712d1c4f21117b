#!/usr/bin/env python3
"""Checks the tree's screenshot: the collapsed branch's square holds a plus
in the lines' colour (a vertical arm above the centre), the connector runs
in that colour, the current branch's label shows its highlight blended
into the background, and the picture's square is not background.

    tree_shot_check.py XWD REPORT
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
    background = lines["background"][0]
    l, t, r, b = map(int, lines["plus"][:4])
    colour = lines["plus"][4]
    cx = (l + r) // 2
    if dump.pixel(l, (t + b) // 2) != colour:
        failures.append("the square has no edge of %s" % colour)
    if colour not in [dump.pixel(x, t + 3) for x in range(cx - 1, cx + 2)]:
        failures.append("no vertical arm of the plus")
    x, y1, y2 = map(int, lines["line"][:3])
    line = [dump.pixel(x, y) for y in range(y1, y2 + 1)]
    if line.count(colour) < len(line) // 2:
        failures.append("no connector at x %d" % x)
    l, t, r, b = map(int, lines["current"][:4])
    inside = dump.pixel(r - 3, (t + b) // 2)
    if inside == background:
        failures.append("the current branch has no highlight")
    l, t, r, b = map(int, lines["picture"][:4])
    square = [dump.pixel(x, y) for x in range(l, r + 1) for y in range(t, b + 1)]
    if square.count(background) == len(square):
        failures.append("no picture")
    for f in failures:
        print(f)
    print("tree screenshot: %s" % ("fine" if not failures else "%d faults" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the drawers' screenshot: the drawer has two tab rows and its open
tab shows the drawer colour, the bar's open tab shows its open-tab colour,
the bar's left arrow holds glyph pixels and the icon area is not blank. The
screen is kept as a PNG beside the dump.

    drawer_shot_check.py XWD REPORT PNG
"""
import struct
import sys
import zlib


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
        self.width, self.height = f[4], f[5]
        self.size, self.line = f[11] // 8, f[12]
        self.masks = f[14], f[15], f[16]

    def rgb(self, x, y):
        o = self.start + y * self.line + x * self.size
        v = int.from_bytes(self.data[o:o + self.size], self.order)
        return tuple(channel(v, m) for m in self.masks)

    def pixel(self, x, y):
        return "#%02X%02X%02X" % self.rgb(x, y)

    def save_png(self, path):
        rows = b"".join(b"\0" + bytes(c for x in range(self.width) for c in self.rgb(x, y))
                        for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
                    + chunk(b"IEND", b""))


def main():
    dump = Dump(sys.argv[1])
    lines = {p[0]: p[1:] for p in (l.split() for l in open(sys.argv[2]).read().splitlines() if l.strip())}
    failures = []
    if lines["rows"][0] != "2":
        failures.append("the drawer has %s tab rows" % lines["rows"][0])
    for key in ("drawer_open", "bar_open"):
        x, y = map(int, lines[key][:2])
        if dump.pixel(x, y) != lines[key][2]:
            failures.append("%s at %d,%d is %s, not %s" % (key, x, y, dump.pixel(x, y), lines[key][2]))
    l, t, r, b = map(int, lines["arrow"][:4])
    arrow = {dump.pixel(x, y) for x in range(l, r + 1) for y in range(t, b + 1)}
    if lines["arrow"][4] not in arrow:
        failures.append("no glyph pixel of %s in the left arrow" % lines["arrow"][4])
    l, t, r, b = map(int, lines["icon"][:4])
    icon = {dump.pixel(x, y) for x in range(l, r + 1) for y in range(t, b + 1)}
    if len(icon) < 2:
        failures.append("the icon area is blank")
    if len(sys.argv) > 3:
        dump.save_png(sys.argv[3])
    for f in failures:
        print(f)
    print("drawer screenshot: %s" % ("fine" if not failures else "%d faults" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the toolbar's screenshot and report: the band is 28 pixels high
and starts at the top of the owner's client area, right below the caption;
its inside shows the toolbar background, the row above it does not; and
the clicked button's command reached the owner.

    toolbar_shot_check.py XWD REPORT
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


BAND_HEIGHT = 28
BORDER = 2


def main():
    dump = Dump(sys.argv[1])
    lines = {p[0]: p[1:] for p in (l.split() for l in open(sys.argv[2]).read().splitlines() if l.strip())}
    failures = []
    l, t, r, b = map(int, lines["band"][:4])
    colour = lines["band"][4]
    if b - t + 1 != BAND_HEIGHT:
        failures.append("band %d pixels high" % (b - t + 1))
    if t != int(lines["client"][0]):
        failures.append("band starts at %d, the client area at %s" % (t, lines["client"][0]))
    x = r - 20
    inside = [dump.pixel(x, y) for y in range(t + BORDER, b - BORDER + 1)]
    wrong = [p for p in inside if p != colour]
    if wrong:
        failures.append("%d of the band's rows are not %s (%s)" % (len(wrong), colour, wrong[0]))
    if dump.pixel(x, t - 1) == colour:
        failures.append("the row above the band is the band's colour")
    if "command" not in lines:
        failures.append("the click reached no command")
    elif lines["command"][0] != "701":
        failures.append("the click ran command %s" % lines["command"][0])
    for f in failures:
        print(f)
    print("toolbar screenshot: %s" % ("fine" if not failures else "%d faults" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Reads screen dumps (XWD, true colour, Z format) for the screenshot tests.

As a module: Dump(path).pixel(x, y) gives a pixel as "#RRGGBB";
report(path) reads a program's report file into {first word: other words};
verdict(what, failures) prints the failures and gives the exit status.

As a program:
    screen_dump.py pixel XWD X Y    prints one pixel
    screen_dump.py png XWD PNG      writes the dump as a PNG file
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
        self.start = f[0] + f[19] * 12  # header, then 12 bytes per colour-map entry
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
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)  # no filter
            for x in range(self.width):
                rows.extend(self.rgb(x, y))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                    + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def report(path):
    words = (line.split() for line in open(path).read().splitlines() if line.strip())
    return {w[0]: w[1:] for w in words}


def verdict(what, failures):
    for f in failures:
        print(f)
    print("%s screenshot: %s" % (what, "fine" if not failures else "%d faults" % len(failures)))
    return 1 if failures else 0


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "pixel":
        print(Dump(sys.argv[2]).pixel(int(sys.argv[3]), int(sys.argv[4])))
    elif len(sys.argv) == 4 and sys.argv[1] == "png":
        Dump(sys.argv[2]).save_png(sys.argv[3])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())

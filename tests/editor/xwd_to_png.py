#!/usr/bin/env python3
"""Writes an XWD screen dump (true colour, Z format) as a PNG file.

    xwd_to_png.py XWD PNG
"""
import struct
import sys
import zlib


def channel(value, mask):
    if mask == 0:
        return 0
    shift = (mask & -mask).bit_length() - 1
    return ((value & mask) >> shift) * 255 // (mask >> shift)


def main():
    source, target = sys.argv[1], sys.argv[2]
    data = open(source, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, byte_order = fields[0], fields[7]
    width, height = fields[4], fields[5]
    bits_per_pixel, bytes_per_line = fields[11], fields[12]
    masks = fields[14], fields[15], fields[16]
    start = header_size + fields[19] * 12
    size = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        line = start + y * bytes_per_line
        for x in range(width):
            value = int.from_bytes(data[line + x * size:line + x * size + size], order)
            rows.extend(channel(value, m) for m in masks)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
    open(target, "wb").write(png)
    return 0


if __name__ == "__main__":
    sys.exit(main())

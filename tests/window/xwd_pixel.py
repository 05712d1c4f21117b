#!/usr/bin/env python3
"""Prints the colour of one pixel of an XWD screen dump as #RRGGBB.

    xwd_pixel.py FILE X Y

Reads the dump's header (big-endian 32-bit fields), skips the window name
and the colour map, and takes the pixel from the Z-format image with the
dump's byte order and colour masks (true-colour dumps only).
"""
import struct
import sys


def channel(value, mask):
    if mask == 0:
        return 0
    shift = (mask & -mask).bit_length() - 1
    top = mask >> shift
    return ((value & mask) >> shift) * 255 // top


def main():
    path, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, byte_order = fields[0], fields[7]
    bits_per_pixel, bytes_per_line = fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    colours = fields[19]
    width, height = fields[4], fields[5]
    if not (0 <= x < width and 0 <= y < height):
        print("outside")
        return 1
    start = header_size + colours * 12
    size = bits_per_pixel // 8
    offset = start + y * bytes_per_line + x * size
    raw = data[offset:offset + size]
    value = int.from_bytes(raw, "little" if byte_order == 0 else "big")
    print("#%02X%02X%02X" % (channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

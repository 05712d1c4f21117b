#!/usr/bin/env python3
"""Writes the installer's icon (resource 1) and its resource script.

The icon holds a 32x32 and a 16x16 image, 32 bits a pixel: a box with a
downward arrow. Usage: make_icon.py OUTPUT_FOLDER
"""
import os
import struct
import sys


def image(size):
    pixels = []
    for y in range(size - 1, -1, -1):  # bottom-up rows
        for x in range(size):
            u, v = x / size, y / size
            edge = u < 0.08 or u > 0.92 or v < 0.08 or v > 0.92
            arrow = (abs(u - 0.5) < 0.08 and 0.2 < v < 0.6) or (
                0.6 <= v < 0.8 and abs(u - 0.5) < (0.8 - v))
            if edge:
                bgra = (0x40, 0x30, 0x20, 0xFF)
            elif arrow:
                bgra = (0x30, 0x90, 0x20, 0xFF)
            else:
                bgra = (0xF0, 0xE8, 0xE0, 0xFF)
            pixels.append(bytes(bgra))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    mask_row = ((size + 31) // 32) * 4
    return header + b"".join(pixels) + bytes(mask_row * size)


def main():
    out = sys.argv[1]
    sizes = [32, 16]
    images = [image(s) for s in sizes]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, img in zip(sizes, images):
        data += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    data += b"".join(images)
    with open(os.path.join(out, "installer.ico"), "wb") as f:
        f.write(data)
    with open(os.path.join(out, "installer.rc"), "w") as f:
        f.write('1 ICON "installer.ico"\n')


if __name__ == "__main__":
    main()

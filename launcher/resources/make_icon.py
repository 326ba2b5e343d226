#!/usr/bin/env python3
"""Draws MAINICON.ico: one 32x32 image, 32 bits per pixel with its 1-bit mask.

A steaming cup on a rounded blue tile. Run by hand when the picture changes;
the build uses the committed file.
"""
import math
import struct
import sys

SIZE = 32


def pixel(x, y):
    cx, cy = x + 0.5, y + 0.5
    # rounded tile
    r = 6.0
    dx = max(abs(cx - 16) - (16 - r - 1), 0)
    dy = max(abs(cy - 16) - (16 - r - 1), 0)
    if math.hypot(dx, dy) > r:
        return (0, 0, 0, 0)
    t = y / (SIZE - 1)
    colour = (int(40 + 30 * t), int(110 - 40 * t), int(200 - 60 * t), 255)  # r, g, b
    # cup body
    if 9 <= cx <= 21 and 14 <= cy <= 24 and math.hypot(max(abs(cx - 15) - 4, 0), max(cy - 21, 0)) <= 3:
        return (245, 245, 240, 255)
    # handle
    if 18 <= math.hypot(cx - 22, cy - 18) * 6 <= 24 and cx > 21:
        return (245, 245, 240, 255)
    # saucer
    if 7 <= cx <= 25 and 25 <= cy <= 26.5:
        return (220, 220, 215, 255)
    # steam
    for base in (12.5, 17.5):
        if 6 <= cy <= 12 and abs(cx - (base + 1.2 * math.sin(cy * 1.1))) < 0.9:
            return (230, 235, 245, 255)
    return colour


def main(path):
    rows = []
    mask_rows = []
    for y in reversed(range(SIZE)):  # bottom-up
        row = b""
        bits = 0
        mask = bytearray()
        for x in range(SIZE):
            r, g, b, a = pixel(x, y)
            row += bytes((b, g, r, a))
            bits = (bits << 1) | (1 if a == 0 else 0)
            if x % 8 == 7:
                mask.append(bits)
                bits = 0
        rows.append(row)
        mask_rows.append(bytes(mask))
    xor = b"".join(rows)
    andmask = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    image = header + xor + andmask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    with open(path, "wb") as f:
        f.write(directory + image)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "MAINICON.ico")

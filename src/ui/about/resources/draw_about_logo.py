#!/usr/bin/env python3
"""Draws the About box's logo, 100 x 100 pixels with alpha, into this folder:

    about_logo.png  an orange "C" ring open to the right, holding three
                    note bars of rising height, on transparent ground

The shapes are sampled 4 x 4 per pixel for smooth edges. Only the standard
library is used and the output is byte for byte the same on every run, so the
committed picture can be checked against it:

    python3 draw_about_logo.py && git status --short .
"""

import math
import os
import struct
import zlib

SIZE, SAMPLES = 100, 4
ORANGE = (0xff, 0x8c, 0x00)
LIGHT = (0xf2, 0xf2, 0xf2)


def c_ring(x, y):
    dx, dy = x - 50.0, y - 50.0
    r2 = dx * dx + dy * dy
    if not (34.0 ** 2 <= r2 <= 46.0 ** 2):
        return False
    # The opening faces right: 50 degrees either side of the x axis.
    return abs(math.degrees(math.atan2(dy, dx))) > 50.0


def rounded_bar(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return inside


BARS = [rounded_bar(33, 52, 41, 66, 3), rounded_bar(46, 42, 54, 66, 3), rounded_bar(59, 32, 67, 66, 3)]


def coverage(shape, px, py):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            if shape(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                hits += 1
    return hits / (SAMPLES * SAMPLES)


def pixel(px, py):
    ring = coverage(c_ring, px, py)
    bars = max(coverage(b, px, py) for b in BARS)
    if bars > 0:
        return LIGHT + (round(255 * bars),)
    return ORANGE + (round(255 * ring),)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "about_logo.png")
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()

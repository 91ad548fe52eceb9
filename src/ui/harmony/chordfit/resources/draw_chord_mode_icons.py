#!/usr/bin/env python3
"""Draws the Chord Fit panel's three mapping-mode icons, 128 x 99 pixels of
grey with alpha, into this folder:

    chord_mode_nearest.png  a loose note and an arrow to the nearest tone of a
                            three-note chord
    chord_mode_scale.png    a rising scale of seven steps, the chord's tones
                            full and the others faint
    chord_mode_root.png     a chord whose lower tones fade into a bar under
                            its root

The shapes are sampled 4 x 4 per pixel for smooth edges. Only the standard
library is used and the output is byte for byte the same on every run, so the
committed pictures can be checked against it:

    python3 draw_chord_mode_icons.py && git status --short .
"""

import math
import os
import struct
import zlib

WIDTH, HEIGHT, SAMPLES = 128, 99, 4


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def segment(x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2

    return inside


def triangle(ax, ay, bx, by, cx, cy):
    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    def inside(x, y):
        d1 = side(ax, ay, bx, by, x, y)
        d2 = side(bx, by, cx, cy, x, y)
        d3 = side(cx, cy, ax, ay, x, y)
        return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)

    return inside


def render(layers):
    """layers: (shape, grey, alpha) painted in order, each over the last."""
    rows = []
    for py in range(HEIGHT):
        row = bytearray()
        for px in range(WIDTH):
            grey_sum = 0.0
            alpha_sum = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    g, a = 0.0, 0.0
                    for shape, grey, alpha in layers:
                        if shape(x, y):
                            out_a = alpha + a * (1 - alpha)
                            g = (grey * alpha + g * a * (1 - alpha)) / out_a if out_a > 0 else 0.0
                            a = out_a
                    grey_sum += g * a
                    alpha_sum += a
            n = SAMPLES * SAMPLES
            alpha = alpha_sum / n
            grey = grey_sum / alpha_sum if alpha_sum > 0 else 0.0
            row += bytes((int(round(grey)), int(round(alpha * 255))))
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 4, 0, 0, 0)  # 8-bit grey with alpha
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


LIGHT, MID, DIM = 230, 170, 120


def chord_column(cx, tones, r=9):
    return [(circle(cx, cy, r), LIGHT, 1.0) for cy in tones]


def nearest_icon():
    layers = [(segment(84, 14, 84, 86, 3), DIM, 0.6)]
    layers += chord_column(84, (22, 49, 76))
    layers += [(ring(30, 38, 10, 3), MID, 1.0)]
    # Arrow from the loose note down to the nearest chord tone.
    layers += [(segment(42, 41, 66, 47, 4), LIGHT, 1.0),
               (triangle(72, 49, 62, 40, 60, 53), LIGHT, 1.0)]
    return layers


def scale_icon():
    layers = []
    chord_steps = {0, 2, 4}
    for step in range(7):
        x0 = 8 + step * 17
        top = 78 - step * 10
        alpha = 1.0 if step in chord_steps else 0.35
        layers.append((box(x0, top, x0 + 12, 88), LIGHT, alpha))
    # A tick over the steps that fit.
    layers += [(segment(12, 30, 22, 40, 5), LIGHT, 1.0), (segment(22, 40, 44, 16, 5), LIGHT, 1.0)]
    return layers


def root_icon():
    layers = [(circle(64, 22, 9), LIGHT, 0.3), (circle(64, 46, 9), LIGHT, 0.55)]
    layers += [(circle(64, 70, 11), LIGHT, 1.0)]
    layers += [(box(22, 86, 106, 91), LIGHT, 1.0)]
    # Arrows from the upper tones down to the root.
    for x in (40, 88):
        layers += [(segment(x, 24, x, 62, 3), MID, 0.8),
                   (triangle(x - 6, 60, x + 6, 60, x, 70), MID, 0.8)]
    return layers


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, layers in (("chord_mode_nearest.png", nearest_icon()),
                         ("chord_mode_scale.png", scale_icon()),
                         ("chord_mode_root.png", root_icon())):
        write_png(os.path.join(here, name), render(layers))


if __name__ == "__main__":
    main()

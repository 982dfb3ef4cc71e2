#!/usr/bin/env python3
"""Draws the large cards' and the dialogs' shadows, with their 1px border, as nine-slice images.

WebKit blurs a box-shadow anew at every repaint that touches the box, and the page repaints the
whole window when a dialog opens or a view changes: the blurs of the large cards cost about as
much as everything else in such a frame. The same shadow drawn once here is only copied. Each image
is the border-image of its box (the style sheet's `border-image` rules, which this script prints):
the box's border ring, and outside it the shadow the style names (a Gaussian of half the blur as
standard deviation, offset, clipped to outside the box), with nothing in the middle. A box at
least `2 * (slice - outset)` pixels wide and high shows it exactly as the box-shadow would.

Standard library only, and the output is byte-for-byte reproducible, so the files are committed
and drawn again only when a shadow in the style changes:
    python3 tools/shadows/draw_shadows.py
"""

import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parents[2] / "src" / "views" / "shadows"
LINE = (0xD4, 0xDC, 0xE7)  # --line
INK = (0x0F, 0x17, 0x2A)

# name: corner radius, shadow's vertical offset, blur, shadow's alpha (of INK), border colour
SHADOWS = {
    "card": (16, 14, 30, 0x14, LINE),
    "dialog": (14, 20, 50, 0x33, LINE),
}
SAMPLES = 4  # per axis, for the coverage of pixels on a curve or an edge


def inside_rounded(px, py, x0, y0, x1, y1, r):
    if px < x0 or px > x1 or py < y0 or py > y1:
        return False
    cx = min(max(px, x0 + r), x1 - r)
    cy = min(max(py, y0 + r), y1 - r)
    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def coverage(width, height, x0, y0, x1, y1, r):
    """The share of each pixel inside the rounded rectangle, row by row."""
    rows = []
    step = 1.0 / SAMPLES
    for y in range(height):
        row = []
        for x in range(width):
            corners = [inside_rounded(x + dx, y + dy, x0, y0, x1, y1, r) for dx in (0, 1) for dy in (0, 1)]
            near_curve = (x < x0 + r or x + 1 > x1 - r) and (y < y0 + r or y + 1 > y1 - r)
            if all(corners) and not near_curve:
                row.append(1.0)
            elif not any(corners) and not near_curve:
                row.append(0.0)
            else:
                hits = sum(
                    inside_rounded(x + (i + 0.5) * step, y + (j + 0.5) * step, x0, y0, x1, y1, r)
                    for i in range(SAMPLES)
                    for j in range(SAMPLES)
                )
                row.append(hits / SAMPLES**2)
        rows.append(row)
    return rows


def blur_rows(rows, kernel):
    reach = len(kernel) // 2
    out = []
    for row in rows:
        n = len(row)
        padded = [0.0] * reach + row + [0.0] * reach
        out.append([sum(k * padded[x + i] for i, k in enumerate(kernel)) for x in range(n)])
    return out


def transpose(rows):
    return [list(column) for column in zip(*rows)]


def geometry(radius, offset, blur):
    """How far the shadow reaches, the image's slice and its outsets (top, right, bottom, left)."""
    reach = math.ceil(1.5 * blur)  # three standard deviations
    return reach, 2 * reach + radius, (reach - offset, reach, reach + offset, reach)


def draw(radius, offset, blur, alpha, border):
    reach, slice_, (top, side, bottom, _) = geometry(radius, offset, blur)
    size = 2 * slice_ + 1
    box = (side, top, size - side, size - bottom)
    sigma = blur / 2
    kernel = [math.exp(-(i * i) / (2 * sigma * sigma)) for i in range(-reach, reach + 1)]
    total = sum(kernel)
    kernel = [k / total for k in kernel]
    shape = coverage(size, size, box[0], box[1] + offset, box[2], box[3] + offset, radius)
    shadow = transpose(blur_rows(transpose(blur_rows(shape, kernel)), kernel))
    outer = coverage(size, size, *box, radius)
    inner = coverage(size, size, box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1, radius - 1)
    pixels = bytearray()
    for y in range(size):
        pixels.append(0)  # no filter
        for x in range(size):
            ring = outer[y][x] - inner[y][x]
            shade = shadow[y][x] * (1 - outer[y][x]) * alpha / 255
            a = ring + shade * (1 - ring)
            colour = [(ring * b + shade * (1 - ring) * i) / a if a > 0 else 0 for b, i in zip(border, INK)]
            pixels += bytes(round(c) for c in colour) + bytes([round(a * 255)])
    return size, png(size, size, bytes(pixels))


def png(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, (radius, offset, blur, alpha, border) in SHADOWS.items():
        _, data = draw(radius, offset, blur, alpha, border)
        (OUT / f"{name}.png").write_bytes(data)
        _, slice_, outsets = geometry(radius, offset, blur)
        print(f'{name}: border-image: url("shadows/{name}.png") {slice_} / {slice_}px / '
              + " ".join(f"{o}px" for o in outsets) + f"; smallest box {2 * slice_ - outsets[0] - outsets[2]}px")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the Tessellon mark and writes every icon file next to this script: the window and
installer icons, and the hicolor theme tree (PNGs at the sizes desktops ask for, and an SVG) that
the install rules copy.

The mark is a blue rounded tile carrying a "T" laid out of five small white tiles, one of them
tinted to read as a mosaic. Each size is rendered from the vector description at its own pixel
grid (not scaled down from a large bitmap), so small sizes stay sharp. Edge pixels are
supersampled; pixels far from every edge take one sample. Standard library only, and the output is
byte-for-byte reproducible, so the files are committed and regenerated only when the mark changes.
"""

import math
import struct
import zlib
from pathlib import Path

# The mark is designed on a 32-unit square: its edges fall on whole pixels at multiples of 32 px
# and are snapped to the pixel grid at other sizes.
UNITS = 32.0
TOP_COLOUR = (0x25, 0x63, 0xEB)
BOTTOM_COLOUR = (0x1D, 0x4E, 0xD8)
TILE_COLOUR = (0xFF, 0xFF, 0xFF)
ACCENT_COLOUR = (0xBF, 0xDB, 0xFE)

# (left, top, right, bottom, corner radius) in units.
BACKGROUND = (1.0, 1.0, 31.0, 31.0, 7.0)
TILE_RADIUS = 1.5
TILES = [
    ((5.0, 5.0, 11.0, 11.0, TILE_RADIUS), TILE_COLOUR),
    ((13.0, 5.0, 19.0, 11.0, TILE_RADIUS), TILE_COLOUR),
    ((21.0, 5.0, 27.0, 11.0, TILE_RADIUS), ACCENT_COLOUR),
    ((13.0, 13.0, 19.0, 19.0, TILE_RADIUS), TILE_COLOUR),
    ((13.0, 21.0, 19.0, 27.0, TILE_RADIUS), TILE_COLOUR),
]
# At 16 px the 32-unit design would put every edge on a half pixel, so it gets its own grid: tiles
# of three pixels with one-pixel joints on a full-bleed tile.
SMALL_BACKGROUND = (0.0, 0.0, 32.0, 32.0, 7.0)
SMALL_TILES = [((left - 1, top - 1, right - 1, bottom - 1, radius), colour)
               for (left, top, right, bottom, radius), colour in TILES]
SUBSAMPLES = 8

HERE = Path(__file__).resolve().parent
APP_ID = "net.palandrix.Tessellon"
# The sizes a desktop asks the hicolor theme for; the scalable SVG covers the rest.
THEME_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def rounded_rect_distance(x, y, rect):
    """Signed distance from (x, y) to a rounded rectangle; negative inside."""
    left, top, right, bottom, radius = rect
    qx = abs(x - (left + right) / 2) - ((right - left) / 2 - radius)
    qy = abs(y - (top + bottom) / 2) - ((bottom - top) / 2 - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def snapped(rect, size):
    """The rectangle with its edges moved to the nearest pixel boundary at `size` pixels."""
    left, top, right, bottom, radius = rect
    scale = size / UNITS
    edges = (round(edge * scale) / scale for edge in (left, top, right, bottom))
    return (*edges, radius)


def layout(size):
    """The background and tiles for `size` pixels, fitted to its pixel grid."""
    background, tiles = (SMALL_BACKGROUND, SMALL_TILES) if size <= 16 else (BACKGROUND, TILES)
    return snapped(background, size), [(snapped(rect, size), colour) for rect, colour in tiles]


def coverage(rect, x, y, pixel):
    """Fraction of the pixel centred at (x, y), `pixel` units wide, that lies inside `rect`."""
    distance = rounded_rect_distance(x, y, rect)
    # A pixel whose centre is further than its half-diagonal from the edge is wholly in or out.
    if distance <= -pixel * 0.71:
        return 1.0
    if distance >= pixel * 0.71:
        return 0.0
    step = pixel / SUBSAMPLES
    start = -pixel / 2 + step / 2
    inside = 0
    for j in range(SUBSAMPLES):
        sy = y + start + j * step
        for i in range(SUBSAMPLES):
            if rounded_rect_distance(x + start + i * step, sy, rect) < 0:
                inside += 1
    return inside / (SUBSAMPLES * SUBSAMPLES)


def background_colour(x, y):
    """The diagonal gradient, lighter at the top left."""
    t = min(max((x + y) / (2 * UNITS), 0.0), 1.0)
    return tuple(a + (b - a) * t for a, b in zip(TOP_COLOUR, BOTTOM_COLOUR))


def render(size):
    """The mark as straight-alpha RGBA rows of `size` x `size` pixels."""
    pixel = UNITS / size
    background, tiles = layout(size)
    rows = []
    for py in range(size):
        y = (py + 0.5) * pixel
        row = bytearray()
        for px in range(size):
            x = (px + 0.5) * pixel
            alpha = coverage(background, x, y, pixel)
            if alpha == 0.0:
                row += b"\0\0\0\0"
                continue
            colour = background_colour(x, y)
            for rect, tile_colour in tiles:
                share = coverage(rect, x, y, pixel)
                if share:
                    colour = tuple(c + (t - c) * share for c, t in zip(colour, tile_colour))
            row += bytes(round(c) for c in colour) + bytes([round(alpha * 255)])
        rows.append(bytes(row))
    return rows


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(row, previous):
    """The Paeth-filtered row, which suits a gradient best of the PNG filters."""
    out = bytearray([4])
    for i, value in enumerate(row):
        left = row[i - 4] if i >= 4 else 0
        up_left = previous[i - 4] if i >= 4 else 0
        out.append((value - paeth(left, previous[i], up_left)) & 0xFF)
    return bytes(out)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def encode_png(rows):
    size = len(rows)
    previous = bytes(size * 4)
    raw = bytearray()
    for row in rows:
        raw += filter_row(row, previous)
        previous = row
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA, no interlace
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


def encode_dib(rows):
    """A 32-bit icon bitmap: BGRA rows bottom-up, then the 1-bit AND mask (all zero: alpha rules)."""
    size = len(rows)
    mask_stride = ((size + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):
        for i in range(0, len(row), 4):
            r, g, b, a = row[i:i + 4]
            pixels += bytes((b, g, r, a))
    mask = bytes(mask_stride * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask),
                         0, 0, 0, 0)
    return header + bytes(pixels) + mask


def encode_ico(images):
    """An ICO with bitmap entries below 256 px (readable everywhere) and a PNG entry at 256 px."""
    entries = [(size, encode_png(rows) if size >= 256 else encode_dib(rows))
               for size, rows in sorted(images.items())]
    offset = 6 + 16 * len(entries)
    directory = struct.pack("<HHH", 0, 1, len(entries))
    for size, data in entries:
        edge = size if size < 256 else 0  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", edge, edge, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + b"".join(data for _, data in entries)


# ICNS element types that hold a PNG, with the pixel size each one carries.
ICNS_TYPES = [
    (b"icp4", 16), (b"icp5", 32), (b"icp6", 64), (b"ic07", 128), (b"ic08", 256), (b"ic09", 512),
    (b"ic10", 1024), (b"ic11", 32), (b"ic12", 64), (b"ic13", 256), (b"ic14", 512),
]


def encode_icns(pngs):
    body = b"".join(kind + struct.pack(">I", 8 + len(pngs[size])) + pngs[size]
                    for kind, size in ICNS_TYPES)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def hex_colour(colour):
    return "#" + "".join(f"{c:02x}" for c in colour)


def rect_element(rect, fill):
    left, top, right, bottom, radius = rect
    return (f'<rect x="{left:g}" y="{top:g}" width="{right - left:g}" height="{bottom - top:g}" '
            f'rx="{radius:g}" fill="{fill}"/>')


def encode_svg():
    """The mark as a vector drawing on the 32-unit design grid, with the same diagonal gradient."""
    elements = [rect_element(BACKGROUND, "url(#tile)")]
    elements += [rect_element(rect, hex_colour(colour)) for rect, colour in TILES]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 32 32">\n'
            '  <defs>\n'
            '    <linearGradient id="tile" x1="0" y1="0" x2="32" y2="32" '
            'gradientUnits="userSpaceOnUse">\n'
            f'      <stop offset="0" stop-color="{hex_colour(TOP_COLOUR)}"/>\n'
            f'      <stop offset="1" stop-color="{hex_colour(BOTTOM_COLOUR)}"/>\n'
            '    </linearGradient>\n'
            '  </defs>\n'
            + "".join(f"  {element}\n" for element in elements)
            + '</svg>\n').encode()


def main():
    sizes = sorted({16, 24, 32, 48, 64, 128, 256, 512, 1024})
    images = {size: render(size) for size in sizes}
    pngs = {size: encode_png(rows) for size, rows in images.items()}
    outputs = {
        "32x32.png": pngs[32],
        "128x128.png": pngs[128],
        "128x128@2x.png": pngs[256],
        "icon.icns": encode_icns(pngs),
        "icon.ico": encode_ico({size: images[size] for size in (16, 24, 32, 48, 64, 256)}),
        f"hicolor/scalable/apps/{APP_ID}.svg": encode_svg(),
    }
    for size in THEME_SIZES:
        outputs[f"hicolor/{size}x{size}/apps/{APP_ID}.png"] = pngs[size]
    for name, data in outputs.items():
        (HERE / name).parent.mkdir(parents=True, exist_ok=True)
        (HERE / name).write_bytes(data)


if __name__ == "__main__":
    main()

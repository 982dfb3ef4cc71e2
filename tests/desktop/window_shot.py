#!/usr/bin/env python3
"""Saves an X11 window's pixels as a PNG and prints, as JSON, where some colours of the page lie:
the window's size, the colour at its top left corner, the boxes of the primary blue, of the soft
buttons' grey and of the AI output's dark background."""
import ctypes
import json
import struct
import sys
import zlib

PRIMARY = (0x25, 0x63, 0xEB)
SOFT = (0xE2, 0xE8, 0xF0)
OUTPUT_DARK = (0x0F, 0x17, 0x2A)


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.c_void_p),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("pad", ctypes.c_long * 32)]


def open_display():
    """libX11, declared for reading a window's pixels, and the open display."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                         ctypes.POINTER(WindowAttributes)]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit("cannot open the display")
    return x11, display


def grab(window):
    """Rows of (r, g, b) tuples; the server must hold 32-bit little-endian pixels, as Xvfb's 24-bit
    screens do."""
    x11, display = open_display()
    attributes = WindowAttributes()
    x11.XGetWindowAttributes(display, window, ctypes.byref(attributes))
    image = x11.XGetImage(display, window, 0, 0, attributes.width, attributes.height,
                          ctypes.c_ulong(-1).value, 2)  # all planes, ZPixmap
    if not image or image.contents.bits_per_pixel != 32:
        raise SystemExit("cannot read the window's pixels")
    width, height, stride = image.contents.width, image.contents.height, image.contents.bytes_per_line
    raw = ctypes.string_at(image.contents.data, stride * height)
    rows = []
    for y in range(height):
        line = raw[y * stride:y * stride + width * 4]
        rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, len(line), 4)])
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    body = b"".join(b"\0" + bytes(value for pixel in row for value in pixel) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(body, 6)))
        out.write(chunk(b"IEND", b""))


def boxes(rows, colour, min_pixels=100):
    """Bounding boxes [left, top, right, bottom] of the connected areas of exactly `colour`."""
    height, width = len(rows), len(rows[0])
    seen = set()
    found = []
    for y in range(height):
        for x in range(width):
            if rows[y][x] != colour or (x, y) in seen:
                continue
            stack, count = [(x, y)], 0
            seen.add((x, y))
            left, top, right, bottom = x, y, x, y
            while stack:
                px, py = stack.pop()
                count += 1
                left, top, right, bottom = min(left, px), min(top, py), max(right, px), max(bottom, py)
                for nx, ny in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                    if 0 <= nx < width and 0 <= ny < height and (nx, ny) not in seen \
                            and rows[ny][nx] == colour:
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            if count >= min_pixels:
                found.append([left, top, right + 1, bottom + 1])
    return found


def main():
    window, path = int(sys.argv[1]), sys.argv[2]
    rows = grab(window)
    write_png(path, rows)
    print(json.dumps({
        "width": len(rows[0]),
        "height": len(rows),
        "corner": rows[4][4],
        "primary": boxes(rows, PRIMARY),
        "soft": boxes(rows, SOFT),
        "output": boxes(rows, OUTPUT_DARK),
    }))


if __name__ == "__main__":
    main()

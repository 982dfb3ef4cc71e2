#!/usr/bin/env python3
"""How much of a window's task table is blank: reads the window's pixels down the column X, which
runs through the table's rows, and prints the lines below the first row's colour that show the
table's white instead (rows not drawn yet: a spacer, or a row whose markup is on its way), then
the lines in all. With no row's colour in view, every white line counts. Rows left blank above
the first drawn one, as scrolling up may leave them, are not seen. Saves the window as PNG when
given a path.
Usage: blank_rows.py WINDOW X [PNG]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
from window_shot import grab, write_png  # noqa: E402

WHITE = (0xFF, 0xFF, 0xFF)
# A task row's background, by its priority or done (--high, --medium, --low, --done).
ROW_COLOURS = {(0xFE, 0xE2, 0xE2), (0xFE, 0xF9, 0xC3), (0xDC, 0xFC, 0xE7), (0xDB, 0xEA, 0xFE)}


def main():
    window, x = int(sys.argv[1], 0), int(sys.argv[2])
    rows = grab(window)
    if len(sys.argv) > 3 and sys.argv[3]:
        write_png(sys.argv[3], rows)
    column = [line[x] for line in rows]
    first_row = next((y for y, pixel in enumerate(column) if pixel in ROW_COLOURS), 0)
    print(sum(1 for pixel in column[first_row:] if pixel == WHITE), len(column))


if __name__ == "__main__":
    main()

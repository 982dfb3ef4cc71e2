#!/usr/bin/env python3
"""How long the real window takes to show what a click or a key asked for, as a person sees it.

    window_latency.py WINDOW LEFT[,TOP] click X Y      a click at X, Y (window coordinates)
    window_latency.py WINDOW LEFT[,TOP] key KEYSYM     a key press and release, such as space

The input is sent with XTest; then the window's pixels right of LEFT and below TOP (the sidebar's
clock ticks every second and is left out, and so can a field's blinking caret) are read over and
over until they have not changed for 600 ms.
Prints the milliseconds from the input to the first and to the last change seen, or "none" when
nothing changed within 3 s. A blinking caret never lets the window settle: where the input opens
a field, the first change is the figure. One read of the window takes a few milliseconds: that
is the figures' resolution."""
import ctypes
import os
import sys
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "tests", "desktop"))
from window_shot import WindowAttributes, open_display  # noqa: E402

SETTLED_S = 0.6
GIVE_UP_S = 3.0


def open_x():
    x11, display = open_display()
    xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
    x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                          ctypes.c_int, ctypes.c_int,
                                          ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_ulong)]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                          ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                          ctypes.c_ulong]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]
    return x11, xtst, display


def reader(x11, display, window, left, top):
    attributes = WindowAttributes()
    x11.XGetWindowAttributes(display, window, ctypes.byref(attributes))
    width, height = attributes.width - left, attributes.height - top

    def read():
        image = x11.XGetImage(display, window, left, top, width, height,
                              ctypes.c_ulong(-1).value, 2)
        if not image:
            raise SystemExit("cannot read the window's pixels")
        digest = zlib.crc32(ctypes.string_at(image.contents.data,
                                             image.contents.bytes_per_line * height))
        x11.XFree(image.contents.data)
        x11.XFree(image)
        return digest

    return read


def main():
    window, action = int(sys.argv[1], 0), sys.argv[3]
    left, _, top = sys.argv[2].partition(",")
    x11, xtst, display = open_x()
    read = reader(x11, display, window, int(left), int(top or 0))
    before = read()
    if action == "click":
        x, y = int(sys.argv[4]), int(sys.argv[5])
        root_x, root_y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        x11.XTranslateCoordinates(display, window, x11.XDefaultRootWindow(display), x, y,
                                  ctypes.byref(root_x), ctypes.byref(root_y), ctypes.byref(child))
        xtst.XTestFakeMotionEvent(display, -1, root_x.value, root_y.value, 0)
        x11.XFlush(display)
        time.sleep(0.3)  # a hover's own redraw is not the click's
        before = read()
        start = time.monotonic()
        xtst.XTestFakeButtonEvent(display, 1, 1, 0)
        xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    else:
        code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(sys.argv[4].encode()))
        start = time.monotonic()
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XFlush(display)
    first_change = last_change = None
    seen = before
    while True:
        now = time.monotonic()
        digest = read()
        if digest != seen:
            seen, last_change = digest, now
            first_change = first_change or now
        quiet_since = last_change if last_change is not None else start
        if last_change is None and now - start > GIVE_UP_S:
            print("none")
            return
        if last_change is not None and now - quiet_since > SETTLED_S:
            break
        if now - start > GIVE_UP_S + SETTLED_S:
            break
    print(round((first_change - start) * 1000), round((last_change - start) * 1000))


if __name__ == "__main__":
    main()

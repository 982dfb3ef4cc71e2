#!/usr/bin/env python3
"""Counts what an X11 window draws while a command runs: runs COMMAND, goes on watching for
SETTLE seconds after it ends, and prints the number of drawing reports (X Damage, one per
rectangle drawn) and the area they cover in pixels.
Usage: window_frames.py WINDOW SETTLE COMMAND [ARG...]"""
import ctypes
import select
import subprocess
import sys
import time

from window_shot import open_display

# XDamageReportRawRectangles: one event per rectangle drawn, however close together.
RAW_RECTANGLES = 0


class DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong),
                ("damage", ctypes.c_ulong), ("level", ctypes.c_int), ("more", ctypes.c_int),
                ("timestamp", ctypes.c_ulong), ("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("pad", ctypes.c_char * 192)]  # an XEvent is larger than this event


def main():
    window, settle, command = int(sys.argv[1], 0), float(sys.argv[2]), sys.argv[3:]
    x11, display = open_display()
    damage = ctypes.cdll.LoadLibrary("libXdamage.so.1")
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not damage.XDamageQueryExtension(ctypes.c_void_p(display), ctypes.byref(event_base),
                                        ctypes.byref(error_base)):
        raise SystemExit("the display has no Damage extension")
    damage.XDamageCreate.restype = ctypes.c_ulong
    damage.XDamageCreate(ctypes.c_void_p(display), ctypes.c_ulong(window), RAW_RECTANGLES)
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XSync(ctypes.c_void_p(display), 0)
    connection = x11.XConnectionNumber(display)
    reports, area = 0, 0
    event = DamageNotify()

    def take(until):
        nonlocal reports, area
        while True:
            while x11.XPending(display):
                x11.XNextEvent(display, ctypes.byref(event))
                if event.type == event_base.value:
                    reports += 1
                    area += event.width * event.height
            left = until() if callable(until) else None
            if left is not None and left <= 0:
                return
            select.select([connection], [], [], 0.05 if left is None else min(left, 0.05))

    running = subprocess.Popen(command)
    take(lambda: 0 if running.poll() is not None else None)
    end = time.monotonic() + settle
    take(lambda: end - time.monotonic())
    print(f"{reports} reports, {area} pixels")
    sys.exit(running.returncode)


if __name__ == "__main__":
    main()

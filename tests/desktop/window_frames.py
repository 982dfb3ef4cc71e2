#!/usr/bin/env python3
"""Counts what an X11 window draws while a command runs: runs COMMAND, goes on watching for
SETTLE seconds after it ends, and prints the number of drawing reports (X Damage, one per
rectangle drawn), the area they cover in pixels, and how long after COMMAND started the first
and the last rectangle larger than PIXELS (default 0) were drawn: the time until the window showed
the answer, when smaller ones (a caret's blink, the clock's tick) are not part of it; then when
COMMAND ended.
Usage: window_frames.py WINDOW SETTLE [--larger-than PIXELS] COMMAND [ARG...]"""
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
    larger_than = 0
    if command[:1] == ["--larger-than"]:
        larger_than, command = int(command[1]), command[2:]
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
    connection = x11.XConnectionNumber(display)
    reports, area, first, last = 0, 0, None, None
    event = DamageNotify()
    # The whole window is reported once when the watch starts: not drawn by the command.
    x11.XSync(ctypes.c_void_p(display), 0)
    while x11.XPending(display):
        x11.XNextEvent(display, ctypes.byref(event))
    started = time.monotonic()

    def take(until):
        nonlocal reports, area, first, last
        while True:
            while x11.XPending(display):
                x11.XNextEvent(display, ctypes.byref(event))
                if event.type == event_base.value:
                    reports += 1
                    area += event.width * event.height
                    if event.width * event.height > larger_than:
                        last = time.monotonic() - started
                        first = last if first is None else first
            left = until() if callable(until) else None
            if left is not None and left <= 0:
                return
            select.select([connection], [], [], 0.05 if left is None else min(left, 0.05))

    running = subprocess.Popen(command)
    take(lambda: 0 if running.poll() is not None else None)
    ended = time.monotonic() - started
    end = time.monotonic() + settle
    take(lambda: end - time.monotonic())
    def ms(at):
        return "none" if at is None else round(at * 1000)
    print(f"{reports} reports, {area} pixels, larger than {larger_than}: first at {ms(first)} ms, "
          f"last at {ms(last)} ms; the command ended at {ms(ended)} ms")
    sys.exit(running.returncode)


if __name__ == "__main__":
    main()

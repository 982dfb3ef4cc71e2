#!/usr/bin/env python3
"""Reads the program's windows as a screen reader does, over AT-SPI, and acts on them.

  atspi.py dump                 the accessible tree, one "role: name" line per object, indented
                                (an object without a name shows the text it holds instead)
  atspi.py press ROLE NAME      does the first action (a click) of the first showing object with
                                that role and name
  atspi.py where ROLE NAME      the middle of that object on the screen, as "x y"

Each waits up to 30 seconds for the program (and the object) to appear. The program is found by
its name on the accessibility bus, "tessellon".
"""
import signal
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

PROGRAM = "tessellon"
MAX_DEPTH = 60


def program():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == PROGRAM:
            return app
    return None


def children(node):
    try:
        count = node.get_child_count()
    except gi.repository.GLib.Error:
        return []
    return [child for child in (node.get_child_at_index(i) for i in range(count)) if child]


def walk(node, depth=0):
    yield depth, node
    if depth < MAX_DEPTH:
        for child in children(node):
            yield from walk(child, depth + 1)


def shown_text(node):
    """The text an object shows itself, as a screen reader reads an object without a name."""
    try:
        text = Atspi.Text.get_text(node, 0, -1) if node.get_text_iface() else ""
    except gi.repository.GLib.Error:
        return ""
    # U+FFFC stands for each child object in its parent's text.
    return " ".join((text or "").replace("\ufffc", " ").split())


def describe(node):
    """ "role: name", or for an object without a name, "role: the text it shows"."""
    try:
        return f"{node.get_role_name()}: {node.get_name() or shown_text(node)}"
    except gi.repository.GLib.Error:
        return "(gone)"


def showing(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SHOWING)
    except gi.repository.GLib.Error:
        return False


def until(find, seconds=30):
    deadline = time.monotonic() + seconds
    while True:
        found = find()
        if found is not None or time.monotonic() > deadline:
            return found
        time.sleep(0.3)


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # a reader that stopped early is no failure
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    app = until(program)
    if app is None:
        print(f"no program named {PROGRAM} on the accessibility bus", file=sys.stderr)
        return 1
    if command == "dump":
        for depth, node in walk(app):
            print("  " * depth + describe(node))
        return 0
    if command in ("press", "where") and len(sys.argv) == 4:
        role, name = sys.argv[2], sys.argv[3]

        def target():
            for _, node in walk(program() or app):
                if describe(node) == f"{role}: {name}" and showing(node):
                    return node
            return None

        node = until(target)
        if node is None:
            print(f"nothing showing is a {role} named {name!r}", file=sys.stderr)
            return 1
        if command == "press":
            Atspi.Action.do_action(node, 0)
        else:
            box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
            print(box.x + box.width // 2, box.y + box.height // 2)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Listens on the accessibility bus as a screen reader does, for one program.

Run with the process id of the program to hear. Prints one JSON object a line:
{"kind": "ready"} once its listeners are registered, then one per event of that
program ("showing", "name", "description", "focus") with the source's role,
name and description; for a focus event also the source's and its window's
extents on the screen. Reads commands a line from standard input and answers
each with one line:
  unnamed   the focusable objects that show and have no name ("items"), how
            many focusable objects show ("focusable"), and how many objects did
            not answer ("failed")
  focus     the object that has the focus now
  windows   the program's windows, each with its role, name and whether it shows
  shown     every object that shows, with its role and name ("items")
"""

import json
import sys

import pyatspi
from gi.repository import GLib

TARGET = int(sys.argv[1])
# A tree walk stops this deep: the program's deepest page is far shallower.
MAX_DEPTH = 60


def say(record):
    sys.stdout.write(json.dumps(record) + "\n")
    sys.stdout.flush()


def ours(accessible):
    try:
        return accessible.get_process_id() == TARGET
    except Exception:
        return False


def role_of(accessible):
    try:
        return accessible.getRoleName()
    except Exception:
        return ""


def text_of(read):
    try:
        return read() or ""
    except Exception:
        return ""


def extents(accessible):
    try:
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [box.x, box.y, box.width, box.height]
    except Exception:
        return None


def window_of(accessible):
    window = None
    node = accessible
    for _ in range(MAX_DEPTH):
        try:
            parent = node.parent
        except Exception:
            break
        if parent is None or parent.getRole() == pyatspi.ROLE_APPLICATION:
            window = node
            break
        node = parent
    return window


def describe(kind, accessible, extra=None):
    record = {
        "kind": kind,
        "role": role_of(accessible),
        "name": text_of(lambda: accessible.name),
        "description": text_of(lambda: accessible.description),
    }
    if extra:
        record.update(extra)
    return record


def located(accessible):
    window = window_of(accessible)
    return {"at": extents(accessible), "window": extents(window) if window else None}


def on_event(event):
    source = event.source
    if not ours(source):
        return
    kind = event.type
    if kind.startswith("object:state-changed:showing"):
        if event.detail1:
            say(describe("showing", source))
    elif kind.startswith("object:state-changed:focused"):
        if event.detail1:
            say(describe("focus", source, located(source)))
    elif kind.startswith("object:property-change:accessible-name"):
        say(describe("name", source))
    elif kind.startswith("object:property-change:accessible-description"):
        say(describe("description", source))


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and ours(app):
            return app
    return None


def unnamed():
    found = []
    focusable = [0]
    # Calls the program did not answer (a busy machine's time-outs): the walk
    # is then partial, and the asker may walk again.
    failed = [0]
    app = application()
    if app is None:
        return None

    def walk(node, depth, ancestors):
        if node is None or depth > MAX_DEPTH:
            return
        try:
            states = node.getState()
        except Exception:
            failed[0] += 1
            return
        if depth > 0 and not states.contains(pyatspi.STATE_SHOWING):
            return
        if states.contains(pyatspi.STATE_FOCUSABLE):
            focusable[0] += 1
        if states.contains(pyatspi.STATE_FOCUSABLE) and not text_of(lambda: node.name):
            path = "/".join(role_of(up) for up in ancestors + [node])
            found.append({"role": role_of(node), "path": path, "at": extents(node)})
        try:
            count = node.childCount
        except Exception:
            failed[0] += 1
            return
        for index in range(count):
            try:
                child = node.getChildAtIndex(index)
            except Exception:
                failed[0] += 1
                continue
            walk(child, depth + 1, ancestors + [node])

    walk(app, 0, [])
    return {"items": found, "focusable": focusable[0], "failed": failed[0]}


def windows():
    app = application()
    if app is None:
        return None
    found = []
    for index in range(app.childCount):
        try:
            window = app.getChildAtIndex(index)
            showing = window.getState().contains(pyatspi.STATE_SHOWING)
        except Exception:
            continue
        found.append({"role": role_of(window), "name": text_of(lambda: window.name), "showing": showing})
    return found


def shown():
    app = application()
    if app is None:
        return None
    found = []

    def walk(node, depth):
        if node is None or depth > MAX_DEPTH:
            return
        try:
            if depth > 0 and not node.getState().contains(pyatspi.STATE_SHOWING):
                return
            count = node.childCount
        except Exception:
            return
        if depth > 0:
            found.append({"role": role_of(node), "name": text_of(lambda: node.name)})
        for index in range(count):
            try:
                walk(node.getChildAtIndex(index), depth + 1)
            except Exception:
                continue

    walk(app, 0)
    return found


def focused():
    app = application()
    if app is None:
        return None

    def walk(node, depth):
        if node is None or depth > MAX_DEPTH:
            return None
        try:
            states = node.getState()
        except Exception:
            return None
        if depth > 0 and not states.contains(pyatspi.STATE_SHOWING):
            return None
        if states.contains(pyatspi.STATE_FOCUSED):
            return node
        for index in range(node.childCount):
            hit = walk(node.getChildAtIndex(index), depth + 1)
            if hit is not None:
                return hit
        return None

    return walk(app, 0)


def on_command(stream, condition):
    line = stream.readline()
    if not line:
        pyatspi.Registry.stop()
        return False
    command = line.strip()
    if command == "unnamed":
        answer = unnamed() or {}
        answer["kind"] = "unnamed"
        say(answer)
    elif command in ("windows", "shown"):
        items = windows() if command == "windows" else shown()
        say({"kind": command, "items": items} if items is not None else {"kind": command})
    elif command == "focus":
        node = focused()
        say(describe("focused", node, located(node)) if node is not None else {"kind": "focused", "role": ""})
    return True


for event_type in (
    "object:state-changed:showing",
    "object:state-changed:focused",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
):
    pyatspi.Registry.registerEventListener(on_event, event_type)
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_command)
GLib.idle_add(lambda: say({"kind": "ready"}) or False)
pyatspi.Registry.start()

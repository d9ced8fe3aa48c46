#!/usr/bin/env python3
"""Drives the game's window as a person would, through the X server: clicks at
logical screen points (480 x 320, through the letterbox) and the close button.

    drive_window.py NAME STEP...      STEP: click:X,Y  wait:SECONDS  close
"""
import sys
import time

from Xlib import X, display, protocol
from Xlib.ext import xtest


def find(d, name):
    stack = [d.screen().root]
    while stack:
        w = stack.pop()
        try:
            if w.get_wm_name() == name:
                return w
            stack.extend(w.query_tree().children)
        except Exception:  # windows come and go while we look
            pass
    return None


def click(d, w, x, y):
    g = w.get_geometry()
    scale = min(g.width / 480, g.height / 320)
    ox, oy = (g.width - 480 * scale) / 2, (g.height - 320 * scale) / 2
    at = d.screen().root.translate_coords(w, int(ox + x * scale), int(oy + y * scale))
    rx, ry = at.x, at.y
    xtest.fake_input(d, X.MotionNotify, x=rx, y=ry)
    d.sync()
    time.sleep(0.1)
    xtest.fake_input(d, X.ButtonPress, 1)
    d.sync()
    time.sleep(0.1)
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()


def close(d, w):
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    ev = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    w.send_event(ev)
    d.flush()


def main():
    name, steps = sys.argv[1], sys.argv[2:]
    d = display.Display()
    end = time.time() + 30
    while (w := find(d, name)) is None:
        if time.time() > end:
            sys.exit(f"no window named {name!r} appeared")
        time.sleep(0.2)
    time.sleep(1)  # let the game draw its first frames
    for step in steps:
        kind, _, arg = step.partition(":")
        if kind == "click":
            x, y = (float(v) for v in arg.split(","))
            click(d, w, x, y)
            time.sleep(0.4)
        elif kind == "wait":
            time.sleep(float(arg))
        elif kind == "close":
            close(d, w)
        else:
            sys.exit(f"unknown step {step!r}")


if __name__ == "__main__":
    main()

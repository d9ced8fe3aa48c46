#!/usr/bin/env python3
"""Drives the game's window as a person would, through the X server: clicks at
logical screen points (480 x 320, through the letterbox) and the close button.

    drive_window.py NAME STEP...      STEP: click:X,Y  wait:SECONDS  close
                                            size:W,H (at the screen's top left)  shot:FILE.png
"""
import struct
import sys
import time
import zlib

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


def size(d, w, width, height):
    w.configure(x=0, y=0, width=width, height=height)
    d.sync()


def shot(d, w, path):
    """The window's pixels as an RGB PNG (a 24-bit TrueColor X server)."""
    g = w.get_geometry()
    raw = w.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
    rgb = bytearray(g.width * g.height * 3)  # from the server's BGRX
    rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
    stride = g.width * 3
    rows = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(g.height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", g.width, g.height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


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
        elif kind == "size":
            width, height = (int(v) for v in arg.split(","))
            size(d, w, width, height)
            time.sleep(0.5)
        elif kind == "shot":
            shot(d, w, arg)
        elif kind == "close":
            close(d, w)
        else:
            sys.exit(f"unknown step {step!r}")


if __name__ == "__main__":
    main()

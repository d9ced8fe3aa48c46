#!/usr/bin/env python3
"""Drives the game's window as a person would, through the X server: clicks at
logical screen points (480 x 320, through the letterbox), key presses, pictures of
the window and the close button.

    drive_window.py NAME STEP...      STEP: click:X,Y  key:KEYSYM  wait:SECONDS  close
                                            size:W,H (at the screen's top left)  shot:FILE.png
                                            ring:X,Y,W,H  noring:X,Y,W,H

KEYSYM is an X key name (Return, Escape, Left, Up, space, l); key presses and
releases it after a short hold. ring and noring check that the menus' focus ring
is (or is not) drawn around the button of that logical rectangle: bright yellow in
the band just outside its top and bottom edges.
"""
import struct
import sys
import time
import zlib

from Xlib import X, XK, display, protocol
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


def key(d, w, name):
    sym = XK.string_to_keysym(name)
    code = d.keysym_to_keycode(sym)
    if not sym or not code:
        sys.exit(f"no key called {name!r}")
    # Keys go to the window with the input focus: give it to the game's window.
    w.set_input_focus(X.RevertToParent, X.CurrentTime)
    d.sync()
    xtest.fake_input(d, X.KeyPress, code)
    d.sync()
    time.sleep(0.15)  # a few ticks: a held key, not a flicker
    xtest.fake_input(d, X.KeyRelease, code)
    d.sync()


def ring_share(w, x, y, width, height):
    """The least, over the top and bottom edges, of the best row's share of ring
    yellow in the band just outside the edge."""
    g = w.get_geometry()
    scale = min(g.width / 480, g.height / 320)
    ox, oy = (g.width - 480 * scale) / 2, (g.height - 320 * scale) / 2
    raw = w.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
    xs = range(int(ox + (x - width / 3) * scale), int(ox + (x + width / 3) * scale))
    edges = []
    for edge, outward in ((y - height / 2, -1), (y + height / 2, 1)):
        best = 0.0
        for step in range(1, 11):  # 0.5 to 5 units outside the edge
            py = int(oy + (edge + outward * step / 2) * scale)
            found = 0
            for px in xs:
                i = (py * g.width + px) * 4
                b, gr, r = raw[i], raw[i + 1], raw[i + 2]
                found += r > 170 and gr > 150 and b < 175 and r - b > 50
            best = max(best, found / len(xs))
        edges.append(best)
    return min(edges)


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
        elif kind == "key":
            key(d, w, arg)
            time.sleep(0.3)
        elif kind in ("ring", "noring"):
            share = ring_share(w, *(float(v) for v in arg.split(",")))
            print(f"{step}: {share:.0%} of the band around it is the ring's yellow")
            if (share > 0.8) != (kind == "ring") or 0.2 < share <= 0.8:
                sys.exit(f"{step}: expected {'the ring' if kind == 'ring' else 'no ring'}")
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

#!/usr/bin/env python3
"""Presses a window's close button: sends WM_DELETE_WINDOW to the first top-level
window whose name matches, as a window manager does. Waits for it to appear."""
import sys
import time

from Xlib import X, display, protocol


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


def main():
    name = sys.argv[1]
    timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 20
    d = display.Display()
    end = time.time() + timeout
    while (w := find(d, name)) is None:
        if time.time() > end:
            sys.exit(f"no window named {name!r} appeared")
        time.sleep(0.2)
    time.sleep(1)  # let the game run a few frames first
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    ev = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    w.send_event(ev)
    d.flush()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The game's window as a desktop player meets it, in a real X server, with and
without a window manager (openbox): its class against the desktop entry, its
minimum size, full screen and back, and a remembered size too large for the
display. Run under tools/with_xvfb.sh at 1920x1080:

    window_test.py GAME DESKTOP_FILE ASSETS
"""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, display

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import drive_window  # noqa: E402

SCREEN = (1920, 1080)
ASSETS = ""  # the built assets, from the command line
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def manager_running(d):
    """An EWMH manager's check window names itself; one that quit leaves a stale root property."""
    atom = d.intern_atom("_NET_SUPPORTING_WM_CHECK", only_if_exists=True)
    if atom == X.NONE:
        return False
    prop = d.screen().root.get_full_property(atom, X.AnyPropertyType)
    if not prop or not prop.value:
        return False
    try:
        own = d.create_resource_object("window", prop.value[0]).get_full_property(atom, X.AnyPropertyType)
        return bool(own) and own.value[0] == prop.value[0]
    except Exception:  # the window is gone
        return False


class Desktop:
    """A fresh home (and config folder) and, if asked, openbox on the display."""

    def __init__(self, manager):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="hs-desktop-"))
        self.env = dict(os.environ, HOME=str(self.dir), XDG_CONFIG_HOME=str(self.dir / "config"),
                        SDL_AUDIODRIVER="dummy")
        self.env.pop("SDL_VIDEODRIVER", None)
        self.d = display.Display()
        self.wm = None
        if manager:
            self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            end = time.time() + 10
            while not manager_running(self.d):
                if time.time() > end:
                    sys.exit("openbox did not start")
                time.sleep(0.1)

    def remember(self, choice):
        folder = self.dir / "config" / "hammerstone"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "window.json").write_text(json.dumps(choice))

    def remembered(self):
        return json.loads((self.dir / "config" / "hammerstone" / "window.json").read_text())

    def start(self, game):
        self.game = subprocess.Popen([game, "--assets", ASSETS, "--save-dir", str(self.dir / "saves")], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        end = time.time() + 30
        while (w := drive_window.find(self.d, "Hammerstone")) is None:
            if time.time() > end or self.game.poll() is not None:
                sys.exit("the game's window did not appear")
            time.sleep(0.1)
        time.sleep(1.5)  # mapped, framed and drawing
        return w

    def stop(self, w):
        drive_window.close(self.d, w)
        _, err = self.game.communicate(timeout=20)
        if self.game.returncode != 0:
            check(False, f"the game ended with {self.game.returncode}: {err.decode()}")

    def close(self):
        if self.wm:
            self.wm.terminate()
            self.wm.wait()
            end = time.time() + 5
            while manager_running(self.d) and time.time() < end:
                time.sleep(0.05)
        self.d.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def geometry(d, w):
    """The window's inside, in screen coordinates: x, y, width, height."""
    g = w.get_geometry()
    at = d.screen().root.translate_coords(w, 0, 0)
    return at.x, at.y, g.width, g.height


def frame(d, w):
    """left, right, top, bottom of the frame the window manager drew (0s without one)."""
    extents = w.get_full_property(d.intern_atom("_NET_FRAME_EXTENTS"), X.AnyPropertyType)
    return tuple(extents.value) if extents else (0, 0, 0, 0)


def press(d, w, name, settle=1.0):
    drive_window.key(d, w, name)
    time.sleep(settle)


def class_and_minimum(game, desktop_file):
    entry = dict(line.split("=", 1) for line in pathlib.Path(desktop_file).read_text().splitlines() if "=" in line)
    app_id = pathlib.Path(desktop_file).name.removesuffix(".desktop")
    desk = Desktop(manager=False)
    try:
        w = desk.start(game)
        instance, klass = w.get_wm_class()
        check(entry.get("StartupWMClass") == app_id, f"the desktop entry's StartupWMClass is its own name {app_id}")
        check(klass == entry.get("StartupWMClass") and instance == app_id,
              f"WM_CLASS ({instance!r}, {klass!r}) is the desktop entry's StartupWMClass {entry.get('StartupWMClass')!r}")
        hints = w.get_wm_normal_hints()
        check(hints.min_width >= 160 and hints.min_height >= 160,
              f"the minimum size {hints.min_width} x {hints.min_height} is the remembered size's lower limit 160 x 160")
        desk.stop(w)
    finally:
        desk.close()


def full_screen_and_back(game, manager, start_full):
    how = ("openbox" if manager else "no window manager") + (", started full screen" if start_full else "")
    desk = Desktop(manager)
    try:
        desk.remember({"width": 1000, "height": 700, "fullscreen": start_full})
        w = desk.start(game)
        if not start_full:
            check(geometry(desk.d, w)[2:] == (1000, 700), f"{how}: the remembered 1000 x 700 window opens")
            press(desk.d, w, "F11")
        g = geometry(desk.d, w)
        check(g == (0, 0) + SCREEN, f"{how}: full screen covers the display (the window is {g})")
        press(desk.d, w, "F11")
        g = geometry(desk.d, w)
        check(g[2:] == (1000, 700), f"{how}: F11 gives back the 1000 x 700 window (it is {g[2]} x {g[3]})")
        press(desk.d, w, "F11")
        desk.stop(w)
        kept = desk.remembered()
        check(kept == {"width": 1000, "height": 700, "fullscreen": True},
              f"{how}: left in full screen, the window size kept is the window's, not the display's: {kept}")
    finally:
        desk.close()


def oversized(game, manager):
    how = "openbox" if manager else "no window manager"
    desk = Desktop(manager)
    try:
        desk.remember({"width": 9000, "height": 9000, "fullscreen": False})
        w = desk.start(game)
        x, y, width, height = geometry(desk.d, w)
        left, right, top, bottom = frame(desk.d, w)
        check(x - left >= 0 and y - top >= 0 and x + width + right <= SCREEN[0] and y + height + bottom <= SCREEN[1],
              f"{how}: a remembered 9000 x 9000 opens inside the display, title bar and all "
              f"({width} x {height} at {x}, {y}; frame {left} {right} {top} {bottom})")
        desk.stop(w)
    finally:
        desk.close()


def main():
    global ASSETS
    game, desktop_file, ASSETS = sys.argv[1], sys.argv[2], sys.argv[3]
    d = display.Display()
    size = (d.screen().width_in_pixels, d.screen().height_in_pixels)
    d.close()
    if size != SCREEN:
        sys.exit(f"run this on a {SCREEN[0]}x{SCREEN[1]} display, not {size}")
    class_and_minimum(game, desktop_file)
    for manager in (False, True):
        full_screen_and_back(game, manager, start_full=False)
        full_screen_and_back(game, manager, start_full=True)
        oversized(game, manager)
    if failures:
        sys.exit(f"{len(failures)} failed")


if __name__ == "__main__":
    main()

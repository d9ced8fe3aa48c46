#!/usr/bin/env python3
"""Screenshots of every screen and along a replay of each world, and their comparison.

  bench/screens.py shoot BUILD OUTDIR [--scale K]   take the screenshots with BUILD/hammerstone
  bench/screens.py compare DIR_A DIR_B [--tolerance T] [--max-share S] [--reach R]
      exact by default; with a tolerance, a pixel differs when a channel differs by
      more than T (0..255), and the pair passes while at most S of its pixels differ.
      With a reach, a pixel of B also matches when every channel lies within T of
      the range its neighbours within R pixels span in A: a picture moved by less
      than a pixel matches, a picture missing or added does not.

A drawing change that must not change what a player sees is checked by shooting
before and after and comparing.
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# name: (extra arguments, replay text or None, frames)
MENUS = {
    "title": ([], None, 2),
    "worlds": ([], "1 tap 380 280\n4 end\n", 4),
    "levels": ([], "1 tap 380 280\n3 tap 120 180\n6 end\n", 6),
    "credits": ([], "1 tap 240 280\n4 end\n", 4),
    "pause": (["--level", "1"], "20 tap 450 30\n24 end\n", 24),
}
# Along a replay of each world (and the last level), at a few ticks and its end.
ALONG = {1: [30, 300, 600], 11: [30, 300, 600], 21: [30, 300, 500], 30: [30, 200]}


def shots():
    for name, (args, text, frames) in MENUS.items():
        yield name, args, text, frames
    for level, ticks in ALONG.items():
        replay = os.path.join(ROOT, "levels", "replays", f"level{level:02d}.replay")
        end = int(open(replay).read().split("\n")[-2].split()[0]) if os.path.exists(replay) else None
        for t in ticks + ([end] if end else []):
            if end and t > end:
                continue
            yield f"level{level:02d}-{t}", ["--level", str(level), "--replay", replay], None, t


def shoot(build, out, scale):
    os.makedirs(out, exist_ok=True)
    for name, args, text, frames in shots():
        with tempfile.TemporaryDirectory() as saves:
            cmd = [os.path.join(build, "hammerstone"), "--headless", "--save-dir", saves,
                   "--assets", os.path.join(build, "assets"), "--window-scale", str(scale),
                   "--screenshot", os.path.join(out, name + ".png")] + args
            if text is not None:
                rp = os.path.join(saves, "menu.replay")
                with open(rp, "w") as f:
                    f.write(text)
                cmd += ["--replay", rp]
            else:
                cmd += ["--frames", str(frames)]
            subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    print(f"{len(list(shots()))} screenshots in {out}")


def pixels(path):
    # Decoded with ffmpeg (a build dependency already) to raw RGBA.
    probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                            "stream=width,height", "-of", "csv=p=0", path],
                           check=True, capture_output=True, text=True).stdout.strip().split(",")
    w, h = int(probe[0]), int(probe[1])
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgba", "-"],
                         check=True, capture_output=True).stdout
    return w, h, raw


def within_reach(ra, rb, w, h, p, tolerance, reach):
    x, y = (p // 4) % w, (p // 4) // w
    for k in range(3):
        near = [ra[(yy * w + xx) * 4 + k] for yy in range(max(0, y - reach), min(h, y + reach + 1))
                for xx in range(max(0, x - reach), min(w, x + reach + 1))]
        if not min(near) - tolerance <= rb[p + k] <= max(near) + tolerance:
            return False
    return True


def compare(a, b, tolerance, share, reach=0):
    names = sorted(n for n in os.listdir(a) if n.endswith(".png"))
    failed = 0
    worst_all = 0
    for n in names:
        pb = os.path.join(b, n)
        if not os.path.exists(pb):
            print(f"{n}: missing in {b}")
            failed += 1
            continue
        wa, ha, ra = pixels(os.path.join(a, n))
        wb, hb, rb = pixels(pb)
        if (wa, ha) != (wb, hb):
            print(f"{n}: {wa}x{ha} against {wb}x{hb}")
            failed += 1
            continue
        if ra == rb:
            continue
        differing = worst = 0
        for p in range(0, len(ra), 4):
            d = max(abs(ra[p + k] - rb[p + k]) for k in range(3))
            if d:
                worst = max(worst, d)
                if d > tolerance and not (reach and within_reach(ra, rb, wa, ha, p, tolerance, reach)):
                    differing += 1
        frac = differing / (wa * ha)
        worst_all = max(worst_all, worst)
        ok = tolerance > 0 and frac <= share
        beyond = f" beyond {reach} pixel{'s' if reach > 1 else ''}" if reach else ""
        print(f"{n}: {differing} pixels ({frac:.4%}) differ by more than {tolerance}{beyond}, worst {worst}"
              f"{'' if ok else '  FAIL'}")
        failed += 0 if ok else 1
    print(f"{len(names) - failed} passed, {failed} failed")
    return failed == 0


def main(argv):
    if len(argv) >= 3 and argv[0] == "shoot":
        scale = int(argv[argv.index("--scale") + 1]) if "--scale" in argv else 2
        shoot(argv[1], argv[2], scale)
        return 0
    if len(argv) >= 3 and argv[0] == "compare":
        tol = int(argv[argv.index("--tolerance") + 1]) if "--tolerance" in argv else 0
        share = float(argv[argv.index("--max-share") + 1]) if "--max-share" in argv else 0.0
        reach = int(argv[argv.index("--reach") + 1]) if "--reach" in argv else 0
        return 0 if compare(argv[1], argv[2], tol, share, reach) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

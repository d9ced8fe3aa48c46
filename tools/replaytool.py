"""Runs a level replay in any build of the game and reads what it left: shared by
replay_diff.py and replay_hashes.py.

A build is a command line that starts the game, e.g. "build/hammerstone" or
"node build-web/hammerstone.js"; the game's own options are appended to it.
"""
import hashlib
import json
import os
import re
import shlex
import struct
import subprocess
import tempfile

REPLAY_NAME = re.compile(r"level(\d\d)(-[a-z0-9-]+)?\.replay$")

# Fields set by the sound rules, not the simulation: a change of music leaves the
# game's hash alone.
NOT_HASHED = {("state", "musicTrack"), ("state", "musicPlaying")}


def level_of(replay):
    m = REPLAY_NAME.search(os.path.basename(replay))
    if not m:
        raise ValueError(f"{replay}: not a level replay (levelNN.replay or levelNN-what.replay)")
    return int(m.group(1))


def wins(replay):
    """Whether the replay is meant to complete its level (the -lost ones are not)."""
    return REPLAY_NAME.search(os.path.basename(replay)).group(2) is None


def run(game, replay, frames=None, assets=None):
    """Plays the replay headless on a fresh save; returns (dump, print-state line)."""
    with tempfile.TemporaryDirectory(prefix="hs-replay-") as tmp:
        dump = os.path.join(tmp, "dump.json")
        cmd = shlex.split(game) + ["--headless", "--print-state", "--level", str(level_of(replay)),
                                   "--replay", os.path.abspath(replay), "--save-dir", os.path.join(tmp, "save"),
                                   "--dump", dump]
        if frames is not None:
            cmd += ["--frames", str(frames)]
        if assets:
            cmd += ["--assets", os.path.abspath(assets)]
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if p.returncode != 0 or not os.path.exists(dump):
            raise RuntimeError(f"{' '.join(cmd)} failed ({p.returncode}):\n{p.stderr.strip()}")
        with open(dump) as f:
            text = f.read()
    state = p.stdout.strip().splitlines()[-1] if p.stdout.strip() else ""
    return json.loads(text), state


def end_tick(replay):
    """The tick the replay ends on (its 'N end' line), or None."""
    with open(replay) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2 and parts[1] == "end":
                return int(parts[0])
    return None


def _feed(h, v, path):
    if isinstance(v, dict):
        keys = [k for k in sorted(v) if path + (k,) not in NOT_HASHED]
        h.update(b"{" + struct.pack("<I", len(keys)))
        for k in keys:
            kb = k.encode()
            h.update(struct.pack("<I", len(kb)) + kb)
            _feed(h, v[k], path + (k,))
        h.update(b"}")
    elif isinstance(v, list):
        h.update(b"[" + struct.pack("<I", len(v)))
        for i, x in enumerate(v):
            _feed(h, x, path + (i,))
        h.update(b"]")
    elif isinstance(v, bool) or v is None:
        h.update(b"b" + repr(v).encode())
    elif isinstance(v, (int, float)):
        # The number's double bits, not its text: another printer, same hash. Zero
        # is one number: a printer may or may not keep the sign of -0.0.
        h.update(b"n" + struct.pack("<d", float(v) + 0.0))
    elif isinstance(v, str):
        b = v.encode()
        h.update(b"s" + struct.pack("<I", len(b)) + b)
    else:
        raise TypeError(f"{'.'.join(map(str, path))}: unexpected {type(v).__name__}")


def state_hash(dump):
    """SHA-256 over the simulation's records and display objects in the dump."""
    h = hashlib.sha256()
    _feed(h, dump, ())
    return h.hexdigest()


def first_difference(a, b, path=""):
    """The first field (in the dump's order) where a and b differ, as (path, va, vb),
    numbers compared by value; None when they agree."""
    if isinstance(a, dict) and isinstance(b, dict):
        for k in list(a) + [k for k in b if k not in a]:
            if k not in a or k not in b:
                return (f"{path}.{k}".lstrip("."), a.get(k, "<missing>"), b.get(k, "<missing>"))
            d = first_difference(a[k], b[k], f"{path}.{k}")
            if d:
                return d
        return None
    if isinstance(a, list) and isinstance(b, list):
        for i, (x, y) in enumerate(zip(a, b)):
            d = first_difference(x, y, f"{path}[{i}]")
            if d:
                return d
        if len(a) != len(b):
            return (f"{path}.length".lstrip("."), len(a), len(b))
        return None
    same = (float(a) == float(b)) if _number(a) and _number(b) else (a == b)
    return None if same else (path.lstrip("."), a, b)


def _number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)

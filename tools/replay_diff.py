#!/usr/bin/env python3
"""Plays level replays on two builds and says where their games part.

    replay_diff.py [--step N] [--every N] GAME_A GAME_B [REPLAY...]

GAME_A and GAME_B are the commands that start each build, e.g. "build/hammerstone"
or "node build-web/hammerstone.js --assets build/assets" (quote them). Without
REPLAY, every levels/replays/*.replay is played. For each replay it prints
"identical" when both builds end in the same --dump (numbers compared by value),
or the first tick whose dump differs and the first field that differs there, found
by sampling every --step ticks and bisecting the first window that differs.
--every N also compares every Nth tick of replays whose end agrees (slower).
Exit status: 0 when every replay is identical, 1 when one differs, 2 on errors.
"""
import argparse
import glob
import os
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replaytool  # noqa: E402

pool = ThreadPoolExecutor(max_workers=2)


def dumps(a, b, replay, frames):
    fa = pool.submit(replaytool.run, a, replay, frames)
    fb = pool.submit(replaytool.run, b, replay, frames)
    return fa.result()[0], fb.result()[0]


def differs(a, b, replay, frames):
    da, db = dumps(a, b, replay, frames)
    return replaytool.first_difference(da, db)


def count_differences(x, y):
    if isinstance(x, dict) and isinstance(y, dict):
        return sum(count_differences(x.get(k), y.get(k)) for k in set(x) | set(y))
    if isinstance(x, list) and isinstance(y, list):
        return sum(count_differences(p, q) for p, q in zip(x, y)) + abs(len(x) - len(y))
    return 0 if replaytool.first_difference(x, y) is None else 1


def first_differing_tick(a, b, replay, end, step, known_bad):
    """Smallest sampled window [good, bad] with a difference at bad, then bisected."""
    good, bad = 0, known_bad
    for t in range(step, known_bad, step):
        if differs(a, b, replay, t):
            bad = t
            break
        good = t
    while bad - good > 1:
        mid = (good + bad) // 2
        if differs(a, b, replay, mid):
            bad = mid
        else:
            good = mid
    return bad


def compare(a, b, replay, step, every):
    end = replaytool.end_tick(replay)
    if end is None:
        raise RuntimeError(f"{replay}: no 'N end' line")
    da, db = dumps(a, b, replay, None)
    if replaytool.first_difference(da, db) is None:
        bad = None
        if every:
            bad = next((t for t in range(every, end, every) if differs(a, b, replay, t)), None)
        if bad is None:
            return True, "identical"
    else:
        bad = end
    tick = first_differing_tick(a, b, replay, end, step, bad)
    da, db = dumps(a, b, replay, tick)
    path, va, vb = replaytool.first_difference(da, db)
    return False, (f"first difference at tick {tick} of {end}: {path}: {va!r} vs {vb!r} "
                   f"({count_differences(da, db)} fields differ at that tick)")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--step", type=int, default=64, help="sampling interval before bisecting (default 64)")
    ap.add_argument("--every", type=int, default=0, help="also compare every Nth tick when the ends agree")
    ap.add_argument("game_a")
    ap.add_argument("game_b")
    ap.add_argument("replays", nargs="*")
    args = ap.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    replays = args.replays or sorted(glob.glob(os.path.join(root, "levels", "replays", "*.replay")))
    status = 0
    for r in replays:
        try:
            same, text = compare(args.game_a, args.game_b, r, max(1, args.step), args.every)
        except (RuntimeError, ValueError, OSError) as e:
            print(f"{os.path.basename(r)}: error: {e}", flush=True)
            status = 2
            continue
        print(f"{os.path.basename(r)}: {text}", flush=True)
        if not same and status == 0:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())

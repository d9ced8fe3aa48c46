#!/usr/bin/env python3
"""Checks that every replay ends in its recorded game state, in any build.

    replay_hashes.py --game CMD [--assets DIR] [-j N] [--update] [REPLAY...]

CMD starts the build under test: "build/hammerstone", "build-asan/hammerstone",
"node build-web/hammerstone.js" (quote it). Each replay (default: every
levels/replays/*.replay) is played headless on a fresh save; the hash of its final
--dump (records and display objects, numbers by their double bits; see
replaytool.state_hash) must equal the one in the .hash file beside it, and a
levelNN.replay must also complete its level. --update writes the .hash files
instead (only after a deliberate change of the simulation).
Exit status: 0 when every replay matches, 1 when one does not.
"""
import argparse
import glob
import json
import os
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replaytool  # noqa: E402


def hash_file(replay):
    return os.path.splitext(replay)[0] + ".hash"


def check(game, assets, replay, update):
    name = os.path.basename(replay)
    try:
        dump, state = replaytool.run(game, replay, assets=assets)
    except (RuntimeError, ValueError, OSError) as e:
        return False, f"{name}: {e}"
    got = replaytool.state_hash(dump)
    faults = []
    if replaytool.wins(replay):
        level = replaytool.level_of(replay)
        try:
            maxlevel = json.loads(state)["maxlevel"]
        except (ValueError, KeyError):
            maxlevel = None
        if maxlevel is None or maxlevel <= level:
            faults.append(f"did not complete level {level}: {state}")
    if update:
        with open(hash_file(replay), "w") as f:
            f.write(got + "\n")
    else:
        try:
            with open(hash_file(replay)) as f:
                want = f.read().strip()
        except OSError:
            want = None
        if want is None:
            faults.append(f"no {os.path.basename(hash_file(replay))} (write one with --update)")
        elif want != got:
            faults.append(f"ends in state {got}, recorded {want}")
    if faults:
        return False, f"{name}: " + "; ".join(faults)
    return True, f"{name}: {got}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--game", required=True, help="command that starts the build under test")
    ap.add_argument("--assets", help="asset folder to pass to the game")
    ap.add_argument("-j", type=int, default=os.cpu_count() or 2, help="replays played at once")
    ap.add_argument("--update", action="store_true", help="write the .hash files")
    ap.add_argument("replays", nargs="*")
    args = ap.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    replays = args.replays or sorted(glob.glob(os.path.join(root, "levels", "replays", "*.replay")))
    if not replays:
        print("no replays found", file=sys.stderr)
        return 1
    with ThreadPoolExecutor(max_workers=max(1, args.j)) as ex:
        results = list(ex.map(lambda r: check(args.game, args.assets, r, args.update), replays))
    bad = 0
    for ok, line in results:
        print(("ok   " if ok else "FAIL ") + line)
        bad += not ok
    verb = "written" if args.update else "match their recorded state"
    print(f"{len(results) - bad} of {len(results)} replays {verb} ({args.game})")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

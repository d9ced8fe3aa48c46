#!/usr/bin/env python3
"""The state hash and the replay comparison, against small dumps and a stand-in game."""
import json
import math
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import replaytool  # noqa: E402

DUMP = """{"tick": 905, "state": {"gameState": -10, "musicTrack": 1, "musicPlaying": 0, "velX": 247.15267181396484, "jump": 0},
 "hammers": [{"health": 1, "object": {"name": "hammers[1]", "x": -223.60670685768127, "rotation": 1069.585221003519}}]}"""


def hashed(text):
    return replaytool.state_hash(json.loads(text))


class StateHash(unittest.TestCase):
    def test_numbers_count_by_value_not_by_text(self):
        for a, b in [("905", "905.0"), ("905", "9.05e2"), ("247.15267181396484", "247.152671813964840"),
                     ("-10", "-1e1"), ('"jump": 0', '"jump": 0.0'), ('"jump": 0', '"jump": -0'), ('"jump": 0', '"jump": -0.0')]:
            with self.subTest(a=a, b=b):
                self.assertEqual(hashed(DUMP), hashed(DUMP.replace(a, b, 1)))

    def test_one_ulp_or_one_letter_changes_it(self):
        for a, b in [("1069.585221003519", repr(math.nextafter(1069.585221003519, 2000))),
                     ("hammers[1]", "hammers[2]"), ('"health": 1', '"health": 2'), ("905", "906")]:
            with self.subTest(a=a, b=b):
                self.assertNotEqual(hashed(DUMP), hashed(DUMP.replace(a, b, 1)))

    def test_music_is_not_the_simulation(self):
        self.assertEqual(hashed(DUMP), hashed(DUMP.replace('"musicTrack": 1', '"musicTrack": 4')))
        self.assertEqual(hashed(DUMP), hashed(DUMP.replace('"musicPlaying": 0', '"musicPlaying": 1')))

    def test_key_order_does_not_matter_but_list_order_does(self):
        d = json.loads(DUMP)
        self.assertEqual(replaytool.state_hash(d), replaytool.state_hash(dict(reversed(list(d.items())))))
        d["hammers"].append({"health": 0})
        e = json.loads(json.dumps(d))
        e["hammers"].reverse()
        self.assertNotEqual(replaytool.state_hash(d), replaytool.state_hash(e))


class FirstDifference(unittest.TestCase):
    def test_finds_the_first_field_in_dump_order(self):
        a = json.loads(DUMP)
        b = json.loads(DUMP)
        b["hammers"][0]["object"]["x"] += 1e-9
        b["hammers"][0]["object"]["rotation"] += 1
        self.assertEqual(replaytool.first_difference(a, b)[0], "hammers[0].object.x")
        self.assertIsNone(replaytool.first_difference(a, json.loads(DUMP.replace("905", "905.0"))))

    def test_a_longer_list_is_a_difference(self):
        self.assertEqual(replaytool.first_difference({"l": [1]}, {"l": [1, 2]})[0], "l.length")


# A stand-in for the game: its dump after --frames N holds a counter that starts
# drifting at tick PART (never, when PART is 0), and a second field a tick later.
FAKE_GAME = textwrap.dedent("""
    import json, sys
    a = sys.argv[1:]
    part, frames = int(a[0]), int(a[a.index("--frames") + 1]) if "--frames" in a else 300
    drift = 0 < part <= frames
    json.dump({"tick": frames, "state": {"x": 1.5 + (1e-12 if drift else 0),
               "y": 2 + (part > 0 and frames > part)}}, open(a[a.index("--dump") + 1], "w"))
    print('{"maxlevel": 6}')
""")


class ReplayDiff(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.game = os.path.join(self.dir.name, "game.py")
        with open(self.game, "w") as f:
            f.write(FAKE_GAME)
        self.replay = os.path.join(self.dir.name, "level05.replay")
        with open(self.replay, "w") as f:
            f.write("# a stand-in\n2 key down right\n300 end\n")

    def tearDown(self):
        self.dir.cleanup()

    def diff(self, part_a, part_b, *extra):
        cmd = [sys.executable, os.path.join(TOOLS, "replay_diff.py"), *extra,
               f"{sys.executable} {self.game} {part_a}", f"{sys.executable} {self.game} {part_b}", self.replay]
        return subprocess.run(cmd, capture_output=True, text=True)

    def test_same_builds_are_identical(self):
        p = self.diff(0, 0)
        self.assertEqual((p.returncode, p.stdout.strip()), (0, "level05.replay: identical"))

    def test_names_the_first_tick_and_field_wherever_they_part(self):
        for part, step in [(1, 64), (137, 64), (128, 64), (299, 64), (300, 7), (41, 1)]:
            with self.subTest(part=part, step=step):
                p = self.diff(0, part, "--step", str(step))
                self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
                self.assertIn(f"first difference at tick {part} of 300: state.x: 1.5 vs", p.stdout)

    def test_a_game_that_fails_is_an_error(self):
        p = self.diff(0, "--no-such-option-for-python")
        self.assertEqual(p.returncode, 2, p.stdout)
        self.assertIn("error", p.stdout)


if __name__ == "__main__":
    unittest.main()

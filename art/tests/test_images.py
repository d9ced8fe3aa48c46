"""Checks on the rendered images.

Environment: HS_ART_DIR (the art folder), HS_IMAGES_DIR (the rendered images),
HS_SOURCE_DIR (the project, whose src/ and levels/ name the images they load).
"""
import glob
import os
import re
import unittest

import pngread

ART = os.environ.get("HS_ART_DIR", os.path.join(os.path.dirname(__file__), ".."))
IMAGES = os.environ.get("HS_IMAGES_DIR", "")
SOURCE = os.environ.get("HS_SOURCE_DIR", os.path.join(ART, ".."))

_cache = {}


def image(name):
    if name not in _cache:
        _cache[name] = pngread.read(os.path.join(IMAGES, name + ".png"))
    return _cache[name]


def manifest():
    with open(os.path.join(ART, "images.txt"), encoding="utf-8") as f:
        return [l.strip() for l in f if l.strip() and not l.startswith("#")]


def lowest_opaque_row(img, threshold=128):
    for y in range(img.height - 1, -1, -1):
        if any(a >= threshold for a in img.rows[y][3::4]):
            return y
    return -1


# --- seams -------------------------------------------------------------------

def _premul(px):
    a = px[3]
    return (px[0] * a // 255, px[1] * a // 255, px[2] * a // 255, a)


def _line_diff(a, b):
    total = 0
    for p, q in zip(a, b):
        p, q = _premul(p), _premul(q)
        total += abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2]) + abs(p[3] - q[3])
    return total / (4.0 * len(a))


def seam_report(img, axis):
    """(difference across the wrap-around join, mean difference between
    neighbouring lines inside the image), per channel on 0..255."""
    if axis == "x":
        n, line = img.width, img.column
    else:
        n, line = img.height, img.row
    seam = _line_diff(line(n - 1), line(0))
    samples = sorted(set(int(i * (n - 2) / 47) for i in range(48)))
    inside = sum(_line_diff(line(i), line(i + 1)) for i in samples) / len(samples)
    return seam, inside


def features(img, base, threshold=20):
    """(columns, rows) spanned by each patch of pixels unlike base (an opaque RGB hex
    colour), on the torus the tile repeats on."""
    w, h = img.width, img.height
    px = [[img.rows[y][4 * x:4 * x + 4] for x in range(w)] for y in range(h)]
    base = bytes.fromhex(base + "ff")
    on = [[_line_diff([p], [base]) > threshold for p in r] for r in px]
    seen = [[False] * w for _ in range(h)]

    def span(s, n):
        if len(s) in (1, n):
            return len(s)
        s = sorted(s)
        return n - max((s[(i + 1) % len(s)] - s[i]) % n for i in range(len(s))) + 1

    out = []
    for y in range(h):
        for x in range(w):
            if not on[y][x] or seen[y][x]:
                continue
            seen[y][x] = True
            stack, xs, ys = [(x, y)], set(), set()
            while stack:
                a, b = stack.pop()
                xs.add(a)
                ys.add(b)
                for c, d in ((a + 1) % w, b), ((a - 1) % w, b), (a, (b + 1) % h), (a, (b - 1) % h):
                    if on[d][c] and not seen[d][c]:
                        seen[d][c] = True
                        stack.append((c, d))
            out.append((span(xs, w), span(ys, h)))
    return out


def seamless(img, axis):
    seam, inside = seam_report(img, axis)
    return seam <= 2.0 * inside + 3.0, seam, inside


class Slipped:
    """An image whose right quarter slid down by a third of its height: the
    kind of join a tile drawn without wrapping shows."""

    def __init__(self, img):
        self.width, self.height = img.width, img.height
        cut, shift = 4 * (img.width * 3 // 4), img.height // 3
        self.rows = [img.rows[y][:cut] + img.rows[(y + shift) % img.height][cut:]
                     for y in range(img.height)]

    column = pngread.Image.column
    row = pngread.Image.row


# Every tile repeats both ways; grass strips, flame sheets and backdrops only left
# to right (a flame sheet is open at the top, so the game draws one copy down the
# whole sheet).
TILES_XY = ["ground1", "ground1000", "ground2000", "ground3", "water1"]
GROUNDS = ["ground1000", "ground2000", "ground3"]  # the ones levels use
GROUND_BASE = {"ground1000": "8a5632", "ground2000": "c48a3e", "ground3": "211a28"}  # earth, soil, joints
STRIPS_X = ["ground101", "ground3000", "ground4000", "ground5000"]
STRIPS_CUT = STRIPS_X[1:]  # the ones levels use
FLAMES_X = ["fire2", "fire3"]
# Open along the top: the game stands one copy on a fill's top edge and repeats the
# lowest quarter below it.
CRESTS = FLAMES_X + ["water1000"]
BACKDROPS_X = ["mountains1", "rockies1", "mountain3", "cavebackground1", "volcanoes1",
               "ending6"]


class SeamTests(unittest.TestCase):
    def check(self, name, axes):
        img = image(name)
        for axis in axes:
            ok, seam, inside = seamless(img, axis)
            self.assertTrue(ok, "%s shows a seam along %s: %.1f across the join, "
                            "%.1f between neighbouring lines" % (name, axis, seam, inside))

    def test_tiles_repeat_both_ways(self):
        for name in TILES_XY:
            with self.subTest(name):
                self.check(name, "xy")

    def test_strips_flames_and_backdrops_repeat_sideways(self):
        for name in STRIPS_X + CRESTS + BACKDROPS_X:
            with self.subTest(name):
                self.check(name, "x")

    def test_tiles_and_backdrops_have_no_holes(self):
        for name in TILES_XY + BACKDROPS_X:
            with self.subTest(name):
                img = image(name)
                self.assertTrue(all(min(r[3::4]) == 255 for r in img.rows),
                                "%s has transparent pixels" % name)

    def test_grass_is_open_to_the_sky(self):
        for name in STRIPS_X:
            with self.subTest(name):
                img = image(name)
                self.assertEqual(max(img.rows[0][3::4]), 0, "%s: top row not clear" % name)
                # and there is grass to see in the half above the block
                upper = img.rows[img.height // 4:img.height // 2]
                self.assertTrue(any(max(r[3::4]) == 255 for r in upper), name)

    def test_a_cut_anywhere_halves_no_large_stone(self):
        # A fill's last copy is cut wherever its block ends, so a stone or slab wider
        # and taller than a few units would show halved. Strata may run the whole width,
        # as long as they are thin.
        limit = 4
        for name in GROUNDS:
            with self.subTest(name):
                img = image(name)
                px = limit * img.width / 16
                big = [e for e in features(img, GROUND_BASE[name]) if min(e) > px]
                self.assertEqual(big, [], "%s: patches of (columns, rows) wider and taller than "
                                 "%g units" % (name, limit))

    def test_grass_is_even_wherever_a_strip_is_cut(self):
        # A strip's last copy is cut wherever its block ends: the turf's top, averaged
        # over 4 units (a tuft, a cushion), stays within a unit of one height, so no
        # strip ends halfway up a bump.
        for name in STRIPS_CUT:
            with self.subTest(name):
                img = image(name)
                tops = []
                for x in range(img.width):
                    tops.append(next((y for y in range(img.height) if img.alpha(x, y) >= 128), img.height))
                w = img.width // 4
                mean = [sum(tops[(x + k) % img.width] for k in range(w)) / w for x in range(img.width)]
                self.assertLessEqual(max(mean) - min(mean), img.height / 16,
                                     "%s: the turf rises and falls %.1f pixels" % (name, max(mean) - min(mean)))

    def test_crests_are_open_on_top_and_repeat_their_lowest_quarter(self):
        for name in CRESTS:
            with self.subTest(name):
                img = image(name)
                self.assertLess(min(img.rows[0][3::4]), 128, "%s: the top row is closed" % name)
                q = img.height * 3 // 4
                for y in range(q, img.height):
                    self.assertEqual(min(img.rows[y][3::4]), 255, "%s: holes in the lowest quarter, row %d" % (name, y))
                # the last row runs into the quarter's first, as one repeat meets the next
                quarter = pngread.Image(img.width, img.height - q, img.rows[q:])
                ok, seam, inside = seamless(quarter, "y")
                self.assertTrue(ok, "%s: repeats of the lowest quarter meet with a seam (%.1f, %.1f)" % (name, seam, inside))

    def test_flames_rise_from_a_glowing_base(self):
        for name in FLAMES_X:
            with self.subTest(name):
                img = image(name)
                top = img.rows[0][3::4]
                self.assertGreater(sum(1 for a in top if a < 128), img.width // 2, "%s: the top is not open" % name)
                for y in range(img.height * 3 // 4, img.height):
                    self.assertEqual(min(img.rows[y][3::4]), 255, "%s: holes in the base, row %d" % (name, y))
                # the base glows: its bottom rows are the light lava tones
                bottom = img.row(img.height - 1)
                self.assertTrue(all(px[0] > 200 and px[1] > 120 for px in bottom), name)

    def test_the_patch_check_measures_across_the_wrap(self):
        # a 16 x 14 stone straddling the tile's corner, and a 3-pixel stratum all the way across
        base, stone = b"\x8a\x56\x32\xff", b"\xa8\x9e\x8c\xff"
        rows = []
        for y in range(48):
            row = b""
            for x in range(48):
                inside = ((x - 40) % 48 < 16 and (y - 44) % 48 < 14) or 20 <= y < 23
                row += stone if inside else base
            rows.append(row)
        found = sorted(features(pngread.Image(48, 48, rows), "8a5632"))
        self.assertEqual(found, [(16, 14), (48, 3)])

    def test_the_check_sees_a_broken_join(self):
        for name in ["ground3000", "ground4000", "water1000", "mountains1", "rockies1", "cavebackground1"]:
            with self.subTest(name):
                self.assertFalse(seamless(Slipped(image(name)), "x")[0], name)


# --- animation ---------------------------------------------------------------

CAVEMAN = ["manR1", "manR2", "manR3", "manRJ1", "manRT1", "manSR1", "manSR2", "manSR3",
           "manD1"]
ANIMATED_SETS = {
    "caveman": CAVEMAN,
    "raptor": ["6RaptorL1", "6RaptorL2", "6RaptorL3"],
    "pterodactyl": ["6pt1L", "6pt2L"],
    "triceratops": ["triceritops1L", "triceritops2L", "triceritops3L"],
    "wasp": ["wasp1L", "wasp2L"],
    "brontosaurus": ["brontoL1", "brontoL2", "brontoL3"],
    "fish": ["fish1L", "fish2L", "fish3L"],
    "tyrannosaur": ["TRexL1", "TRexL2", "TRexL3", "TRexskeletonL1", "TRexskeletonL2"]
                   + ["TRexL1Melt%d" % n for n in range(1, 11)],
    "flame": ["fire2", "fire3"],
    "hammer": ["hammer1", "hammer2"],
    "splash": ["blood%d" % n for n in range(1, 6)],
    "look 11": ["enemy11a", "enemy11b"],
    "look 12": ["enemy12a", "enemy12b"],
    "energy bar": ["energybar%02d" % n for n in range(1, 16)],
    "level buttons": ["level%dbutton" % n for n in range(1, 11)] + ["levellockbutton"],
    "world buttons": ["world1button", "world2button", "world3button"],
    "world titles": ["world1title", "world2title", "world3title"],
    "pause button": ["pause1button", "unpause1button"],
}
# Walkers stand on the bottom of their box in every frame.
WALKERS = {
    "raptor": ["6RaptorL1", "6RaptorL2", "6RaptorL3"],
    "triceratops": ["triceritops1L", "triceritops2L", "triceritops3L"],
    "brontosaurus": ["brontoL1", "brontoL2", "brontoL3"],
    "tyrannosaur": ["TRexL1", "TRexL2", "TRexL3"],
}


class AnimationTests(unittest.TestCase):
    def test_frames_of_a_set_share_one_canvas(self):
        for set_name, frames in ANIMATED_SETS.items():
            with self.subTest(set_name):
                sizes = {f: pngread.size(os.path.join(IMAGES, f + ".png")) for f in frames}
                self.assertEqual(len(set(sizes.values())), 1, sizes)

    def test_caveman_keeps_his_feet_on_one_line(self):
        bottom = {f: lowest_opaque_row(image(f)) for f in CAVEMAN}
        floor = image("manR1").height - 1
        for f in ["manR1", "manR2", "manR3", "manRT1"]:
            with self.subTest(f):
                self.assertEqual(bottom[f], floor, bottom)
        with self.subTest("manRJ1 tucks his legs up"):
            self.assertLess(bottom["manRJ1"], floor - 3, bottom)

    def test_walkers_stand_on_the_bottom_of_their_box(self):
        for kind, frames in WALKERS.items():
            with self.subTest(kind):
                rows = {f: lowest_opaque_row(image(f)) for f in frames}
                self.assertEqual(set(rows.values()), {image(frames[0]).height - 1}, rows)

    def test_run_frames_differ(self):
        # A cycle that shows the same picture twice would look frozen.
        for frames in [["manR1", "manR2", "manR3"], ["6RaptorL1", "6RaptorL2", "6RaptorL3"],
                       ["fire2", "fire3"], ["wasp1L", "wasp2L"]]:
            with self.subTest(frames[0]):
                pics = [b"".join(image(f).rows) for f in frames]
                self.assertEqual(len(set(pics)), len(pics))

    def test_hammer2_is_hammer1_mirrored(self):
        a, b = image("hammer1"), image("hammer2")
        total = 0
        for ra, rb in zip(a.rows, b.rows):
            flipped = b"".join(rb[i:i + 4] for i in range(len(rb) - 4, -1, -4))
            total += sum(abs(p - q) for p, q in zip(ra, flipped))
        self.assertLess(total / (4.0 * a.width * a.height), 1.0)


# --- manifest and the names the game loads -----------------------------------

IMAGE_LITERAL = re.compile(r'"images/([A-Za-z0-9_]+\.png)"')
BARE_NAME = re.compile(r'"(?:images/)?([A-Za-z0-9_]+\.png)"')


def names_in_sources():
    """file -> image file names it loads, from string literals."""
    found = {}
    src = os.path.join(SOURCE, "src")
    for path in sorted(glob.glob(os.path.join(src, "**", "*"), recursive=True)):
        if path.endswith((".cpp", ".h")) and os.path.isfile(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                names = IMAGE_LITERAL.findall(f.read())
            if names:
                found[path] = names
    for path in sorted(glob.glob(os.path.join(SOURCE, "levels", "**", "*.tmj"), recursive=True)):
        with open(path, encoding="utf-8", errors="replace") as f:
            names = BARE_NAME.findall(f.read())
        if names:
            found[path] = names
    return found


class ManifestTests(unittest.TestCase):
    def test_manifest_lists_each_image_once(self):
        names = manifest()
        self.assertEqual(len(names), len(set(names)))
        self.assertTrue(all(re.fullmatch(r"[A-Za-z0-9_]+\.png", n) for n in names))

    def test_every_listed_image_is_rendered_within_limits(self):
        for name in manifest():
            with self.subTest(name):
                path = os.path.join(IMAGES, name)
                self.assertTrue(os.path.isfile(path), "not rendered: " + name)
                w, h = pngread.size(path)
                self.assertTrue(0 < w <= 2048 and 0 < h <= 2048, (w, h))

    def test_nothing_stale_in_the_images_folder(self):
        rendered = {os.path.basename(p) for p in glob.glob(os.path.join(IMAGES, "*.png"))}
        self.assertEqual(rendered - set(manifest()), set())

    def test_every_image_the_game_names_exists(self):
        listed = set(manifest())
        for path, names in names_in_sources().items():
            for name in names:
                with self.subTest(file=os.path.relpath(path, SOURCE), image=name):
                    self.assertIn(name, listed)
                    self.assertTrue(os.path.isfile(os.path.join(IMAGES, name)))

    def test_the_scan_finds_names(self):
        text = 'load("images/manR1.png"); tile("ground1000.png"); "images/x%02d.png"'
        self.assertEqual(IMAGE_LITERAL.findall(text), ["manR1.png"])
        self.assertEqual(BARE_NAME.findall(text), ["manR1.png", "ground1000.png"])


if __name__ == "__main__":
    unittest.main()

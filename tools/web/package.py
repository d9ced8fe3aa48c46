#!/usr/bin/env python3
"""Packs the game's assets for the page, in the order a player needs them.

    package.py ASSETS SITE GAME REPLAYS WORK

ASSETS is the desktop build's assets folder, SITE the folder the page is served
from, GAME the desktop game (run headless to find which pictures each screen
shows), REPLAYS levels/replays, WORK a folder for what is kept between builds.

Packages, each one file NAME.HASH.data of its files end to end, listed in
SITE/packages.json with where each file starts and ends:
  core      the title's and the menus' pictures, the button sound, the levels, the
            settings: fetched before the game starts;
  world1..3 the pictures of that world's levels not in an earlier package;
  effects   the other sounds;
  pictures  what no level shows (endings, credits);
  music1..  one per track, in the order the levels first play them.
A level may start only once the pictures of its world and every world before it
are in (packages.json "levels"). Pictures are stored with fewer colours where that
leaves them looking the same: see quantize().
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# A picture keeps its quantized copy only when it is at least this close to the
# original (SSIM of the colours over black, ffmpeg's ssim filter; 1 is identical)
# and at least this much smaller. 0.99 is where side-by-side comparisons of these
# pictures at 3x showed no difference we could point to.
MIN_SSIM = 0.99
MIN_SAVING = 0.10


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def ssim(a, b):
    out = run(['ffmpeg', '-hide_banner', '-nostats', '-i', a, '-i', b, '-lavfi',
               '[0]format=rgba,premultiply=inplace=1[x];[1]format=rgba,premultiply=inplace=1[y];[x][y]ssim',
               '-f', 'null', '-'])
    m = re.search(r'All:([0-9.]+)', out.stderr)
    if not m:
        sys.exit('ffmpeg could not compare %s with %s:\n%s' % (a, b, out.stderr[-2000:]))
    return float(m.group(1))


def quantize(src, cache):
    """The smaller of the picture and its 256-colour copy that looks the same, with
    the measured SSIM; kept in cache by the original's contents."""
    data = open(src, 'rb').read()
    key = hashlib.sha256(data).hexdigest()[:20]
    kept = os.path.join(cache, key + '.png')
    note = kept + '.json'
    if os.path.exists(note):
        n = json.load(open(note))
        return (kept if n['kept'] else src), n['ssim']
    out = kept + '.tmp.png'
    r = run(['pngquant', '--quality', '80-100', '--speed', '1', '--strip', '--force', '--output', out, src])
    score, keep = 1.0, False
    if r.returncode == 0 and os.path.exists(out):
        score = ssim(src, out)
        keep = score >= MIN_SSIM and os.path.getsize(out) <= (1 - MIN_SAVING) * len(data)
    if keep:
        os.replace(out, kept)
    elif os.path.exists(out):
        os.remove(out)
    json.dump({'kept': keep, 'ssim': score}, open(note, 'w'))
    return (kept if keep else src), score


def pictures_in(dump):
    with open(dump) as f:
        return set(re.findall(r'images/[^"]+\.png', f.read()))


def shown_pictures(game, assets, replays, work):
    """The title's pictures, and those each level shows: at its start every slot of
    the level is placed, and at the end of its replay the stage-complete screen
    shows. A picture's animation frames come with it (brontoL1 brings brontoL2)."""
    tmp = tempfile.mkdtemp(dir=work)
    base = [game, '--headless', '--assets', assets, '--save-dir', os.path.join(tmp, 'save')]
    def dump(name, args):
        path = os.path.join(tmp, name + '.json')
        sound = os.path.join(tmp, name + '.audio')
        r = run(base + args + ['--dump', path, '--audio-log', sound])
        if not os.path.exists(path) or not os.path.exists(sound):
            sys.exit('the game wrote no dump for %s:\n%s' % (' '.join(args), r.stderr))
        return pictures_in(path), re.findall(r'stream (music/.*?\.mp3)', open(sound).read())
    title, _ = dump('title', ['--frames', '5'])
    if not title:
        sys.exit('the title names no pictures: is %s the game?' % game)
    levels, music = {}, {}
    for n in range(1, 31):
        seen, tracks = dump('start%02d' % n, ['--level', str(n), '--frames', '3'])
        replay = os.path.join(replays, 'level%02d.replay' % n)
        if os.path.exists(replay):
            seen |= dump('end%02d' % n, ['--replay', replay])[0]
        levels[n] = seen
        music[n] = tracks[0] if tracks else None
    shutil.rmtree(tmp)
    return title, levels, music


def family(rel):
    m = re.match(r'images/(\d*[A-Za-z]+)', rel)
    return m.group(1) if m else rel


def pack(name, files, assets, site, sources):
    """NAME.HASH.data and its listing; sources maps a file to where its bytes come from."""
    blob = bytearray()
    listing = []
    for rel in files:
        data = open(sources.get(rel, os.path.join(assets, rel)), 'rb').read()
        listing.append([rel, len(blob), len(blob) + len(data)])
        blob += data
    digest = hashlib.sha256(blob).hexdigest()[:12]
    file = '%s.%s.data' % (name, digest)
    with open(os.path.join(site, file), 'wb') as f:
        f.write(blob)
    print('%-9s %4d files %9d bytes' % (name, len(files), len(blob)))
    return {'name': name, 'file': file, 'bytes': len(blob), 'files': listing}


def main():
    assets, site, game, replays, work = sys.argv[1:6]
    os.makedirs(work, exist_ok=True)
    cache = os.path.join(work, 'quantized')
    os.makedirs(cache, exist_ok=True)
    title, levels, music = shown_pictures(game, assets, replays, work)

    every = []
    for root, _, names in os.walk(assets):
        for n in names:
            every.append(os.path.relpath(os.path.join(root, n), assets))
    every.sort()
    images = [r for r in every if r.startswith('images/')]
    missing = sorted(p for p in title if p not in images)
    if missing:
        sys.exit('the title shows pictures the assets lack: ' + ', '.join(missing))

    groups = {'core': sorted(title)}
    placed = set(title)
    for world in (1, 2, 3):
        seen = set().union(*(levels[n] for n in range(world * 10 - 9, world * 10 + 1)))
        kin = {family(p) for p in seen}
        mine = sorted(p for p in images if p not in placed and (p in seen or family(p) in kin))
        groups['world%d' % world] = mine
        placed |= set(mine)
    groups['pictures'] = sorted(p for p in images if p not in placed)

    # The menus' button sound is heard before anything else could arrive.
    sounds = [r for r in every if r.startswith('sounds/')]
    groups['core'] += ['sounds/button1.wav'] + [r for r in every if r == 'settings.json' or re.match(
        r'levels/[^/]+\.tmj$', r)]
    groups['effects'] = [s for s in sounds if s != 'sounds/button1.wav']

    # Quantize every picture at once: most of the build's time here is ffmpeg's.
    sources, scores = {}, {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=int(os.environ.get('JOBS', '4'))) as pool:
        for rel, (path, score) in zip(images, pool.map(lambda r: quantize(os.path.join(assets, r), cache), images)):
            sources[rel] = path
            scores[rel] = score
    before = sum(os.path.getsize(os.path.join(assets, r)) for r in images)
    after = sum(os.path.getsize(sources[r]) for r in images)
    kept = [r for r in images if sources[r] != os.path.join(assets, r)]
    print('pictures: %d of %d with fewer colours (SSIM at least %.3f, lowest kept %.4f): %d -> %d bytes' %
          (len(kept), len(images), MIN_SSIM, min([scores[r] for r in kept] or [1]), before, after))

    for old in os.listdir(site):
        if old.endswith('.data') or old.endswith('.data.gz') or old.endswith('.data.br'):
            os.remove(os.path.join(site, old))
    os.makedirs(site, exist_ok=True)
    packages = {}
    for name in ('core', 'world1', 'world2', 'world3', 'pictures', 'effects'):
        packages[name] = pack(name, groups[name], assets, site, sources)
    # One package a track, numbered in the order the levels first play them.
    tracks = []
    for n in range(1, 31):
        if music[n] and music[n] not in tracks:
            tracks.append(music[n])
    tracks += sorted(r for r in every if r.startswith('music/') and r not in tracks)
    for i, t in enumerate(tracks):
        packages['music%d' % (i + 1)] = pack('music%d' % (i + 1), [t], assets, site, sources)
    track_of = {t: 'music%d' % (i + 1) for i, t in enumerate(tracks)}
    # After the title: world 1, its sounds and its music; then the rest in play order.
    order = ['core', 'world1', 'effects', 'music1', 'world2', 'music2', 'music3', 'world3', 'pictures']
    order += ['music%d' % (i + 1) for i in range(len(tracks)) if 'music%d' % (i + 1) not in order]
    order = [n for n in order if n in packages]

    needs = {1: ['core', 'world1'], 2: ['core', 'world1', 'world2'],
             3: ['core', 'world1', 'world2', 'world3', 'pictures']}
    title_png = os.path.join(assets, 'images', 'title1.png')
    listing = {
        'packages': [packages[n] for n in order],
        'levels': {str(n): {'pictures': needs[(n - 1) // 10 + 1],
                            'music': track_of.get(music[n])}
                   for n in range(1, 31)},
        # The most pixels a picture has per logical unit: the canvas needs no more.
        'pixelsPerUnit': png_width(title_png) / 480,
    }
    with open(os.path.join(site, 'packages.json'), 'w') as f:
        json.dump(listing, f, separators=(',', ':'))


def png_width(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], 'big')


main()

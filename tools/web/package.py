#!/usr/bin/env python3
"""Packs the game's assets for the page: what the title needs first, the rest later.

    package.py ASSETS SITE TITLE_DUMP

ASSETS is the desktop build's assets folder, SITE the folder the page is served
from, TITLE_DUMP the --dump of the game a few ticks into its title (every display
object it made, menus included). Three packages of emscripten's file packager,
mounted at /assets:
  core      the pictures in the title's dump, the sounds, the levels, the settings:
            fetched before the game starts;
  pictures  every other picture (later worlds, endings, credits);
  music     the music; these two are fetched after the title shows.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

PACKAGER = '/usr/share/emscripten/tools/file_packager.py'


def pack(name, files, assets, site):
    with tempfile.TemporaryDirectory() as stage:
        for rel in files:
            dst = os.path.join(stage, rel)
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copyfile(os.path.join(assets, rel), dst)
        # Run in the site folder: the names given are the names the page asks for.
        out = subprocess.run([sys.executable, PACKAGER, name + '.data', '--preload', stage + '@/assets',
                              '--js-output=' + name + '.js', '--no-node'], capture_output=True, text=True, cwd=site)
        if out.returncode != 0:
            sys.exit('file packager failed for %s:\n%s%s' % (name, out.stdout, out.stderr))
    size = os.path.getsize(os.path.join(site, name + '.data'))
    print('%-9s %4d files %9d bytes' % (name, len(files), size))


def main():
    assets, site, dump = sys.argv[1:4]
    with open(dump) as f:
        title = set(re.findall(r'images/[^"]+\.png', f.read()))
    if not title:
        sys.exit(dump + ' names no pictures: is it a --dump of the game?')
    every = []
    for root, _, names in os.walk(assets):
        for n in names:
            every.append(os.path.relpath(os.path.join(root, n), assets))
    every.sort()
    core, pictures, music = [], [], []
    for rel in every:
        top = rel.split(os.sep)[0]
        if top == 'images':
            (core if rel in title else pictures).append(rel)
        elif top == 'music':
            music.append(rel)
        elif top == 'sounds' or rel == 'settings.json':
            core.append(rel)
        elif top == 'levels' and os.sep not in rel[len('levels/'):] and rel.endswith('.tmj'):
            core.append(rel)
    missing = sorted(p for p in title if p not in core)
    if missing:
        sys.exit('the title shows pictures the assets lack: ' + ', '.join(missing))
    os.makedirs(site, exist_ok=True)
    pack('core', core, assets, site)
    pack('pictures', pictures, assets, site)
    pack('music', music, assets, site)


main()

#!/usr/bin/env python3
"""The parts of the site around the game: the icons, the web app manifest, the
page with the packages' listing written in, and the service worker with the
build's name and files.

    site.py ROOT SITE POSTER

POSTER is the PNG of the game's first frame, written into the page.

The build's name is a hash of every file the site serves, so a new build is a new
cache and an unchanged one is not.
"""
import base64
import hashlib
import json
import os
import re
import struct
import subprocess
import sys

ROOT, SITE, POSTER = sys.argv[1:4]
WEB = os.path.join(ROOT, 'tools', 'web')
BACKGROUND = '#2a1a12'  # the icon's dark rim


def icon(out, size, scale=None):
    """The game's icon at size pixels; with scale, shrunk onto a full square of the
    background (a maskable icon keeps what matters inside the middle 80%)."""
    src = os.path.join(ROOT, 'art', 'icon', 'hammerstone.svg')
    if scale is not None:
        text = open(src).read()
        inner = text[text.index('>', text.index('<svg')) + 1:text.rindex('</svg>')]
        shift = 32 * (1 - scale)
        wrapped = ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">'
                   '<rect width="64" height="64" fill="%s"/><g transform="translate(%g %g) scale(%g)">%s</g></svg>'
                   % (BACKGROUND, shift, shift, scale, inner))
        src = out + '.svg'
        open(src, 'w').write(wrapped)
    subprocess.run(['rsvg-convert', '--format=png', '-w', str(size), '-h', str(size), '-o', out, src], check=True)
    if scale is not None:
        os.remove(src)


icon(os.path.join(SITE, 'icon-192.png'), 192)
icon(os.path.join(SITE, 'icon-512.png'), 512)
icon(os.path.join(SITE, 'icon-maskable-512.png'), 512, 0.7)
# iOS puts its own corners on a square, and black behind anything transparent.
icon(os.path.join(SITE, 'apple-touch-icon.png'), 180, 0.86)

manifest = {
    'name': 'Hammerstone',
    'short_name': 'Hammerstone',
    'description': 'A caveman runs, jumps, swims and throws stone hammers through 30 levels in three worlds.',
    'id': './',
    'start_url': './',
    'scope': './',
    'display': 'fullscreen',
    'display_override': ['fullscreen', 'standalone'],
    'orientation': 'landscape',
    'background_color': '#000000',
    'theme_color': '#000000',
    'categories': ['games'],
    'icons': [
        {'src': 'icon-192.png', 'sizes': '192x192', 'type': 'image/png', 'purpose': 'any'},
        {'src': 'icon-512.png', 'sizes': '512x512', 'type': 'image/png', 'purpose': 'any'},
        {'src': 'icon-maskable-512.png', 'sizes': '512x512', 'type': 'image/png', 'purpose': 'maskable'},
    ],
}
with open(os.path.join(SITE, 'manifest.webmanifest'), 'w') as f:
    json.dump(manifest, f, indent=2)
    f.write('\n')

listing = json.load(open(os.path.join(SITE, 'packages.json')))
# Fetched beside the game's script: what the title needs before it can start.
listing['early'] = ['hammerstone.wasm', listing['packages'][0]['file']]
listing = json.dumps(listing, separators=(',', ':'))
page = open(os.path.join(WEB, 'index.html')).read()
if '/*@LISTING@*/null' not in page:
    sys.exit('tools/web/index.html has no /*@LISTING@*/null to write the packages into')
poster = open(POSTER, 'rb').read()
if poster[:8] != b'\x89PNG\r\n\x1a\n':
    sys.exit('%s is not a PNG' % POSTER)
width, height = struct.unpack('>II', poster[16:24])
# In the page itself, so that it shows without another round trip.
page = (page.replace('/*@LISTING@*/null', listing)
        .replace('@POSTER@', 'data:image/png;base64,' + base64.b64encode(poster).decode())
        .replace('@POSTER_W@', str(width)).replace('@POSTER_H@', str(height)))

with open(os.path.join(SITE, 'index.html'), 'w') as f:
    f.write(page)

# Every file the page may ask for; the page itself as ./, the address it is opened at.
files = []
for root, _, names in os.walk(SITE):
    for n in names:
        rel = os.path.relpath(os.path.join(root, n), SITE)
        if re.search(r'\.(gz|br)$', rel) or rel in ('sw.js', 'packages.json', 'index.html'):
            continue
        files.append(rel)
files.sort()
digest = hashlib.sha256()
for rel in ['index.html'] + files:
    digest.update(rel.encode() + b'\0' + open(os.path.join(SITE, rel), 'rb').read())
worker = open(os.path.join(WEB, 'sw.js')).read()
worker = worker.replace("'@BUILD@'", json.dumps(digest.hexdigest()[:16]))
worker = worker.replace('/*@FILES@*/[]', json.dumps(['./'] + files))
with open(os.path.join(SITE, 'sw.js'), 'w') as f:
    f.write(worker)
print('site: build %s, %d files for the offline copy' % (digest.hexdigest()[:16], len(files) + 1))

#!/usr/bin/env python3
"""Build helper for the game's images.

  artgen.py plan   ART_DIR OUT.cmake           where each image in images.txt comes from
  artgen.py frame  SET.svg NAME OUT.svg        one frame of a layered set
  artgen.py series ART_DIR NAME OUT.svg        one member of a numbered series
  artgen.py sheet  ART_DIR IMAGES_DIR OUT.svg  every rendered image on one labelled page

Three kinds of source:
  svg/NAME.svg      one picture, one image.
  sets/SET.svg      an animation set: elements carrying data-frames="A B" belong
                    only to those frames, everything else is shared, so the frames
                    keep one canvas and one baseline by construction.
  series/SER.svg    a template with ${param} slots, filled from SERIES below.
"""
import base64
import os
import re
import string
import struct
import sys
import xml.etree.ElementTree as ET

SVG_NS = "http://www.w3.org/2000/svg"
XLINK_NS = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", XLINK_NS)


# --- numbered series -------------------------------------------------------

def _energybar():
    out = {}
    for n in range(1, 16):
        # Green while comfortable, amber when hungry, red when starving.
        if n >= 10:
            col = ("#b8ea6e", "#6cbf3c", "#3f8a2a")
        elif n >= 5:
            col = ("#ffe27a", "#f2b233", "#c07a1c")
        else:
            col = ("#ff9a7a", "#e0432c", "#9e2418")
        light, base, shade = col
        out["energybar%02d" % n] = dict(
            fillw="%.1f" % (n * 10.8), light=light, base=base, shade=shade,
            warn="0.9" if n <= 3 else "0")
    return out


def _levelbuttons():
    out = {}
    for n in range(1, 11):
        out["level%dbutton" % n] = dict(
            label=str(n), size="27" if n < 10 else "23",
            shownum="inline", showlock="none")
    out["levellockbutton"] = dict(label="", size="27", shownum="none",
                                  showlock="inline")
    return out


def _blood():
    # Burst, spread, then droplets that fall apart and fade.
    steps = [
        # core scale, ring distance, drop size, opacity, flash opacity
        (0.6, 2.2, 1.2, 1.0, 0.75),
        (0.95, 3.6, 1.3, 1.0, 0.35),
        (1.10, 5.0, 1.2, 0.95, 0.0),
        (0.80, 6.2, 1.0, 0.75, 0.0),
        (0.45, 7.0, 0.8, 0.5, 0.0),
    ]
    out = {}
    for i, (core, ring, drop, op, flash) in enumerate(steps, 1):
        out["blood%d" % i] = dict(core="%.2f" % core, ring="%.2f" % ring,
                                  drop="%.2f" % drop, op="%.2f" % op,
                                  flash="%.2f" % flash,
                                  fall="%.2f" % ((i - 1) * 0.6))
    return out


def _melt(art_dir):
    trex = frame_body(os.path.join(art_dir, "sets", "trex.svg"), "TRexL1", "rex-")
    out = {}
    for n in range(1, 11):
        t = n / 10.0
        sag = 1.0 - 0.84 * t ** 1.2      # height left of the body
        top = 80 - 80 * sag              # where the sagged head now is
        belly = 80 - 18 * sag            # the sagged belly line
        drip = 2 + 9 * min(1.0, t * 1.5)
        puddle = 5 + 27 * t
        out["TRexL1Melt%d" % n] = dict(
            trex=trex, sag="%.3f" % sag, spread="%.3f" % (1.0 + 0.3 * t),
            warp="%.2f" % (1.0 + 7.0 * t), glow="%.2f" % (0.05 + 0.25 * t),
            puddle="%.2f" % puddle, puddleh="%.2f" % (1.2 + 3.2 * t),
            puddley="%.2f" % (79.2 - 1.6 * t), puddletop="%.2f" % (78.4 - 2.6 * t),
            puddlein="%.2f" % (puddle * 0.8), puddlehin="%.2f" % (0.6 + 1.8 * t),
            shine="%.2f" % (puddle * 0.3),
            dripy="%.2f" % belly, dripy2="%.2f" % (belly - 4 * sag),
            drip="%.2f" % min(drip, 79 - belly), drip2="%.2f" % min(drip * 0.7, 79 - belly),
            bubble="%.2f" % (0.0 if n < 3 else min(1.0, (n - 2) / 5.0)),
            bubbley="%.2f" % (78 - 2.6 * t), bubbley2="%.2f" % (77.6 - 2.8 * t),
            top="%.1f" % top)
    return out


WORLDS = {
    1: ("Green Valley", "inline", "none", "none"),
    2: ("Rocky Hills", "none", "inline", "none"),
    3: ("Fire Mountain", "none", "none", "inline"),
}


def _worldbuttons():
    return {"world%dbutton" % n: dict(n=str(n), w1=a, w2=b, w3=c)
            for n, (_, a, b, c) in WORLDS.items()}


def _worldtitles():
    return {"world%dtitle" % n: dict(n=str(n), name=name, w1=a, w2=b, w3=c)
            for n, (name, a, b, c) in WORLDS.items()}


def _textbuttons():
    # name: (width, height, label, font size, icon)
    table = {
        "playButton": (100, 50, "Play", 21, "none"),
        "moregamesButton": (120, 50, "More games", 15.5, "none"),
        "creditButton": (120, 50, "Credits", 19, "none"),
        "back1button": (75, 50, "Back", 18, "none"),
        "menu1button": (100, 75, "Menu", 17, "menu"),
        "resume1button": (100, 75, "Resume", 17, "resume"),
        "control1button": (100, 75, "Controls", 15, "controls"),
    }
    out = {}
    for name, (w, h, label, size, icon) in table.items():
        tall = h > 60
        out[name] = dict(
            w=str(w), h=str(h), pw=str(w * 3), ph=str(h * 3), label=label,
            size=str(size), iw=str(w - 6), ih=str(h - 8),
            cx="%g" % (w / 2.0),
            ty="%g" % (h * (0.80 if tall else 0.66)),
            menu="inline" if icon == "menu" else "none",
            resume="inline" if icon == "resume" else "none",
            controls="inline" if icon == "controls" else "none",
            ix="%g" % (w / 2.0 - 20))
    return out


def _title(art_dir):
    sets = os.path.join(art_dir, "sets")
    return {"title1": dict(
        man=frame_body(os.path.join(sets, "caveman.svg"), "manR1", "man-"),
        hammer=frame_body(os.path.join(sets, "hammer.svg"), "hammer1", "ham-"),
        raptor=frame_body(os.path.join(sets, "raptor.svg"), "6RaptorL2", "rap-"))}


def _stagecomplete(art_dir):
    return {"stagecomplete1": dict(
        man=frame_body(os.path.join(art_dir, "sets", "caveman.svg"), "manRJ1", "man-"),
        meat=svg_body(os.path.join(art_dir, "svg", "meat1.svg"), "meat-"))}


def _credits(art_dir):
    sets = os.path.join(art_dir, "sets")
    return {"credits": dict(
        man=frame_body(os.path.join(sets, "caveman.svg"), "manRJ1", "man-"),
        bronto=frame_body(os.path.join(sets, "bronto.svg"), "brontoL1", "bro-"))}


# series name -> (template file, members)
def series_table(art_dir):
    return {
        "energybar": ("energybar.svg", _energybar),
        "levelbutton": ("levelbutton.svg", _levelbuttons),
        "blood": ("blood.svg", _blood),
        "melt": ("melt.svg", lambda: _melt(art_dir)),
        "worldbutton": ("worldbutton.svg", _worldbuttons),
        "worldtitle": ("worldtitle.svg", _worldtitles),
        "textbutton": ("textbutton.svg", _textbuttons),
        "title": ("title.svg", lambda: _title(art_dir)),
        "stagecomplete": ("stagecomplete.svg", lambda: _stagecomplete(art_dir)),
        "credits": ("credits.svg", lambda: _credits(art_dir)),
    }


# Extra sources a series reads besides its template.
SERIES_DEPENDS = {
    "melt": ["sets/trex.svg"],
    "title": ["sets/caveman.svg", "sets/hammer.svg", "sets/raptor.svg"],
    "stagecomplete": ["sets/caveman.svg", "svg/meat1.svg"],
    "credits": ["sets/caveman.svg", "sets/bronto.svg"],
}


# --- layered sets ----------------------------------------------------------

def set_frames(path):
    root = ET.parse(path).getroot()
    frames = root.get("data-frames", "").split()
    if not frames:
        raise SystemExit("%s: the root <svg> lists no data-frames" % path)
    return frames


def _keep_frame(elem, name):
    for child in list(elem):
        only = child.get("data-frames")
        if only is not None and name not in only.split():
            elem.remove(child)
            continue
        child.attrib.pop("data-frames", None)
        _keep_frame(child, name)


def frame_tree(path, name):
    tree = ET.parse(path)
    root = tree.getroot()
    if name not in root.get("data-frames", "").split():
        raise SystemExit("%s has no frame %s" % (path, name))
    root.attrib.pop("data-frames", None)
    _keep_frame(root, name)
    return root


def _inside(root, prefix):
    """The children of an <svg>, for embedding in a template. With a prefix, ids
    and class names are renamed so that several pictures can share one file."""
    if prefix:
        for el in root.iter():
            if el.get("id"):
                el.set("id", prefix + el.get("id"))
            if el.get("class"):
                el.set("class", " ".join(prefix + c for c in el.get("class").split()))
            for key, val in list(el.attrib.items()):
                if key in ("href", "{%s}href" % XLINK_NS) and val.startswith("#"):
                    el.set(key, "#" + prefix + val[1:])
                elif "url(#" in val:
                    el.set(key, val.replace("url(#", "url(#" + prefix))
            if el.tag == "{%s}style" % SVG_NS and el.text:
                el.text = re.sub(r"\.([A-Za-z][\w-]*)", r"." + prefix + r"\1", el.text)
    return "".join(ET.tostring(c, encoding="unicode") for c in root)


def frame_body(path, name, prefix=""):
    return _inside(frame_tree(path, name), prefix)


def svg_body(path, prefix=""):
    return _inside(ET.parse(path).getroot(), prefix)


def write(path, text):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


# --- the plan --------------------------------------------------------------

def manifest(art_dir):
    names = []
    with open(os.path.join(art_dir, "images.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                names.append(line)
    return names


def sources(art_dir):
    """image name (no .png) -> (kind, source path relative to art_dir, series)"""
    found = {}

    def add(name, value):
        if name in found:
            raise SystemExit("%s comes from both %s and %s"
                             % (name, found[name][1], value[1]))
        found[name] = value

    for fn in sorted(os.listdir(os.path.join(art_dir, "svg"))):
        if fn.endswith(".svg"):
            add(fn[:-4], ("single", "svg/" + fn, ""))
    for fn in sorted(os.listdir(os.path.join(art_dir, "sets"))):
        if fn.endswith(".svg"):
            for fr in set_frames(os.path.join(art_dir, "sets", fn)):
                add(fr, ("frame", "sets/" + fn, ""))
    for ser, (tpl, members) in series_table(art_dir).items():
        for name in members():
            add(name, ("series", "series/" + tpl, ser))
    return found


def plan(art_dir, out):
    names = manifest(art_dir)
    src = sources(art_dir)
    wanted = [n[:-4] for n in names if n.endswith(".png")]
    if len(wanted) != len(names):
        raise SystemExit("images.txt: every entry must be a .png file name")
    missing = [n for n in wanted if n not in src]
    extra = sorted(set(src) - set(wanted))
    if missing:
        raise SystemExit("images.txt names images without a source: %s"
                         % " ".join(missing))
    if extra:
        raise SystemExit("sources make images missing from images.txt: %s"
                         % " ".join(extra))
    lines = ["# Written by artgen.py plan; do not edit."]
    lines.append("set(HS_ART_IMAGES %s)" % " ".join(wanted))
    for n in wanted:
        kind, path, ser = src[n]
        deps = [path] + SERIES_DEPENDS.get(ser, [])
        lines.append('set(HS_ART_KIND_%s %s)' % (n, kind))
        lines.append('set(HS_ART_SRC_%s "%s")' % (n, path))
        lines.append('set(HS_ART_SERIES_%s "%s")' % (n, ser))
        lines.append('set(HS_ART_DEPS_%s %s)' % (n, " ".join(deps)))
    write(out, "\n".join(lines) + "\n")


def series(art_dir, name, out):
    for ser, (tpl, members) in series_table(art_dir).items():
        table = members()
        if name in table:
            with open(os.path.join(art_dir, "series", tpl), encoding="utf-8") as f:
                text = string.Template(f.read()).substitute(table[name])
            write(out, text)
            return
    raise SystemExit("no series makes %s" % name)


# --- contact sheet ---------------------------------------------------------

def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def sheet(art_dir, images_dir, out):
    names = manifest(art_dir)
    cols, cw, ch, pad = 10, 190, 168, 10
    rows = (len(names) + cols - 1) // cols
    width, height = cols * cw + 2 * pad, rows * ch + 2 * pad + 40
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (width, height),
        '<defs><pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
        '<rect width="16" height="16" fill="#d8d8d8"/>'
        '<rect width="8" height="8" fill="#f4f4f4"/><rect x="8" y="8" width="8" height="8" fill="#f4f4f4"/>'
        '</pattern></defs>',
        '<rect width="100%" height="100%" fill="#3a2a20"/>',
        '<text x="%d" y="30" font-family="DejaVu Sans" font-weight="bold" font-size="22" '
        'fill="#f2c86b">Hammerstone images (%d)</text>' % (pad, len(names)),
    ]
    for i, fn in enumerate(names):
        path = os.path.join(images_dir, fn)
        x0 = pad + (i % cols) * cw
        y0 = pad + 40 + (i // cols) * ch
        bw, bh = cw - 12, ch - 34
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="url(#chk)"/>'
                     % (x0 + 6, y0 + 4, bw, bh))
        if os.path.exists(path):
            w, h = png_size(path)
            s = min(bw / w, bh / h)
            iw, ih = w * s, h * s
            with open(path, "rb") as f:
                data = base64.b64encode(f.read()).decode("ascii")
            parts.append('<image x="%.1f" y="%.1f" width="%.1f" height="%.1f" '
                         'preserveAspectRatio="none" href="data:image/png;base64,%s"/>'
                         % (x0 + 6 + (bw - iw) / 2, y0 + 4 + (bh - ih) / 2, iw, ih, data))
            label = "%s %dx%d" % (fn[:-4], w, h)
        else:
            label = "%s MISSING" % fn[:-4]
        parts.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-size="11.5" '
                     'fill="#fff4dc">%s</text>' % (x0 + 6, y0 + ch - 14, label))
    parts.append("</svg>")
    write(out, "\n".join(parts) + "\n")


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    cmd = argv[1]
    if cmd == "plan" and len(argv) == 4:
        plan(argv[2], argv[3])
    elif cmd == "frame" and len(argv) == 5:
        root = frame_tree(argv[2], argv[3])
        write(argv[4], ET.tostring(root, encoding="unicode") + "\n")
    elif cmd == "series" and len(argv) == 5:
        series(argv[2], argv[3], argv[4])
    elif cmd == "sheet" and len(argv) == 5:
        sheet(argv[2], argv[3], argv[4])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)

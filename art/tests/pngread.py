"""A small PNG reader (8-bit greyscale, RGB, RGBA; no interlace) for the image checks."""
import struct
import zlib
from itertools import accumulate


class Image:
    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows  # list of bytes, RGBA, 4 bytes a pixel

    def alpha(self, x, y):
        return self.rows[y][4 * x + 3]

    def column(self, x):
        return [r[4 * x:4 * x + 4] for r in self.rows]

    def row(self, y):
        r = self.rows[y]
        return [r[i:i + 4] for i in range(0, len(r), 4)]


def size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG file" % path)
    return struct.unpack(">II", head[16:24])


def _add_bytes(a, b):
    """Byte-wise a + b modulo 256 over whole rows at once (no carries between bytes)."""
    n = len(a)
    ia = int.from_bytes(a, "little")
    ib = int.from_bytes(b, "little")
    low = int.from_bytes(b"\x7f" * n, "little")
    high = int.from_bytes(b"\x80" * n, "little")
    s = ((ia & low) + (ib & low)) ^ ((ia ^ ib) & high)
    return s.to_bytes(n, "little")


def _unfilter(kind, line, prev, bpp):
    if kind == 0:
        return bytes(line)
    if kind == 2:
        return _add_bytes(line, prev)
    out = bytearray(line)
    n = len(out)
    if kind == 1:
        for c in range(bpp):
            out[c::bpp] = bytes(accumulate(out[c::bpp], lambda a, b: (a + b) & 255))
        return bytes(out)
    if kind == 3:
        for i in range(n):
            left = out[i - bpp] if i >= bpp else 0
            out[i] = (out[i] + ((left + prev[i]) >> 1)) & 255
        return bytes(out)
    if kind == 4:
        for i in range(n):
            a = out[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            if pa <= pb and pa <= pc:
                pred = a
            elif pb <= pc:
                pred = b
            else:
                pred = c
            out[i] = (out[i] + pred) & 255
        return bytes(out)
    raise ValueError("bad PNG filter type %d" % kind)


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG file" % path)
    pos, idat, head = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = head
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError("%s: unsupported PNG layout" % path)
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        line = _unfilter(raw[start], raw[start + 1:start + 1 + stride], prev, channels)
        rows.append(line)
        prev = line
    if channels != 4:
        rows = [_to_rgba(r, channels) for r in rows]
    return Image(width, height, rows)


def _to_rgba(row, channels):
    out = bytearray()
    for i in range(0, len(row), channels):
        px = row[i:i + channels]
        if channels == 1:
            out += bytes((px[0], px[0], px[0], 255))
        elif channels == 2:
            out += bytes((px[0], px[0], px[0], px[1]))
        else:
            out += bytes((px[0], px[1], px[2], 255))
    return bytes(out)

#!/usr/bin/env python3
"""Draws the front end's sprites into content/resources/: white shapes on transparency that the
scenes tint (a vignette, a soft glow, a dot, a padlock). Run from the repository's root."""
import math
import struct
import zlib


def write_png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(bytes(max(0, min(255, int(round(c * 255)))) for c in pixel(x + 0.5, y + 0.5)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def vignette(x, y, n=256):
    d = math.hypot((x / n - 0.5) * 2, (y / n - 0.5) * 2) / math.sqrt(2)
    return (0, 0, 0, 0.92 * smooth(0.35, 1.0, d))


def glow(x, y, n=256):
    d = math.hypot((x / n - 0.5) * 2, (y / n - 0.5) * 2)
    return (1, 1, 1, (1 - smooth(0.0, 1.0, d)) ** 1.6)


def dot(x, y, n=64):
    d = math.hypot(x - n / 2, y - n / 2)
    return (1, 1, 1, 1 - smooth(n / 2 - 3, n / 2 - 1, d))


def lock(x, y, n=64):
    # Body: a rounded box in the lower part; shackle: a ring's upper half above it.
    a = 0.0
    bx0, bx1, by0, by1 = 12, 52, 28, 60
    inside = bx0 <= x <= bx1 and by0 <= y <= by1
    if inside:
        a = 1.0
        # Keyhole: a circle and a slot.
        if math.hypot(x - 32, y - 40) < 4.5 or (30 <= x <= 34 and 40 <= y <= 51):
            a = 0.0
    r = math.hypot(x - 32, y - 28)
    if y <= 28 and 11 <= r <= 17:
        a = 1.0
    if 15 <= x <= 21 or 43 <= x <= 49:
        if 26 <= y <= 30:
            a = 1.0
    return (1, 1, 1, a)


if __name__ == "__main__":
    out = "content/resources/"
    write_png(out + "FrontVignette.png", 256, 256, vignette)
    write_png(out + "FrontGlow.png", 256, 256, glow)
    write_png(out + "FrontDot.png", 64, 64, dot)
    write_png(out + "FrontLock.png", 64, 64, lock)

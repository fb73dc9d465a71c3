#!/usr/bin/env python3
"""Paints the house's surface textures into content/resources/, procedurally: every texture
tiles seamlessly (its noise lives on a periodic lattice), and the same script always paints the
same pixels (fixed seeds).

    python3 scripts/make_textures.py            all of them
    python3 scripts/make_textures.py Tiles      one (by name)

  TexWoodFloor    worn floor planks, staggered joints, grain and knots
  TexWallpaper    faded striped wallpaper with a printed motif and water stains
  TexTiles        kitchen tiles, cream and oxblood, dirty grout
  TexConcrete     the basement's poured concrete, speckled and stained
  TexFabric       a coarse weave for the sofa, the bed and the curtains
  TexRustyMetal   grey metal eaten by rust
  TexPaintedWood  old paint over wood, brushed and chipped (doors, cupboards)
  TexPlaster      a ceiling's uneven plaster

Colours are painted in: a material using one of them keeps its colour near white and tints
only a little. Pure Python on purpose: it runs anywhere Python 3 does.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from front_end_sprites import write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "content", "resources")
SIZE = 256


class Noise:
    """Tileable value noise: a random lattice of `period` cells that wraps at the edges."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.p = period
        self.v = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, u, v):
        """u, v in [0, 1): one texture tile."""
        x, y = u * self.p, v * self.p
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        p = self.p
        a = self.v[y0 % p][x0 % p]
        b = self.v[y0 % p][(x0 + 1) % p]
        c = self.v[(y0 + 1) % p][x0 % p]
        d = self.v[(y0 + 1) % p][(x0 + 1) % p]
        return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy


class Fbm:
    """Octaves of tileable noise, each twice as fine and half as strong."""

    def __init__(self, seed, period, octaves):
        self.layers = [Noise(seed * 31 + i, period * 2 ** i) for i in range(octaves)]

    def at(self, u, v):
        total, weight, norm = 0.0, 1.0, 0.0
        for n in self.layers:
            total += n.at(u, v) * weight
            norm += weight
            weight *= 0.5
        return total / norm


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def scale(c, k):
    return [c[i] * k for i in range(3)]


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def wood_floor():
    grain = Fbm(1, 4, 4)
    fine = Noise(2, 64)
    knots = random.Random(3)
    planks, rows = 4, 2  # four planks across, each cut twice along its length
    tint = [[0.82 + 0.3 * knots.random() for _ in range(rows)] for _ in range(planks)]
    offset = [knots.random() for _ in range(planks)]
    spots = [(knots.random(), knots.random(), 0.01 + 0.015 * knots.random()) for _ in range(5)]
    base, dark = [0.45, 0.29, 0.16], [0.2, 0.11, 0.05]

    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        k = int(v * planks) % planks
        along = (u + offset[k]) % 1.0
        piece = int(along * rows)
        across = v * planks - math.floor(v * planks)
        # Grain runs along the plank: noise stretched across it.
        g = grain.at(along, (v * 6) % 1.0)
        streak = 0.5 + 0.5 * math.sin((across * 9 + g * 6) * math.pi)
        c = mix(dark, base, 0.55 + 0.35 * streak)
        c = scale(c, tint[k][piece] * (0.9 + 0.2 * fine.at(u, v)))
        for (kx, ky, r) in spots:
            d = math.hypot(((u - kx + 0.5) % 1.0) - 0.5, (((v - ky + 0.5) % 1.0) - 0.5) * 2.5)
            c = mix(c, dark, 0.7 * (1 - smooth(r * 0.3, r, d)))
        seam = min(across, 1 - across) * SIZE / planks
        joint = min(along * rows % 1.0, 1 - along * rows % 1.0) * SIZE / rows
        edge = min(seam, joint * 0.6)
        c = scale(c, 0.35 + 0.65 * smooth(0.4, 2.2, edge))
        return c + [1]
    return pixel


def wallpaper():
    stains = Fbm(11, 2, 4)
    paper = Noise(12, 96)
    ground, ink, stain = [0.55, 0.5, 0.38], [0.36, 0.26, 0.22], [0.38, 0.32, 0.2]

    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        c = list(ground)
        # Two thin stripes per tile, and a diamond motif between them.
        s = (u * 2) % 1.0
        stripe = smooth(0.02, 0.0, abs(s - 0.03)) + smooth(0.012, 0.0, abs(s - 0.08))
        c = mix(c, ink, 0.6 * min(1.0, stripe))
        mu, mv = ((u * 2 + 0.5) % 1.0) - 0.5, ((v * 4) % 1.0) - 0.5
        diamond = abs(mu) * 1.6 + abs(mv)
        petal = smooth(0.34, 0.3, diamond) - smooth(0.22, 0.18, diamond)
        dot = smooth(0.06, 0.04, math.hypot(mu, mv))
        c = mix(c, ink, 0.45 * max(petal, dot))
        c = scale(c, 0.92 + 0.12 * paper.at(u, v))
        # Water stains: blotches with a darker rim where the water dried.
        w = stains.at(u, v)
        body = smooth(0.58, 0.68, w)
        rim = smooth(0.56, 0.6, w) - smooth(0.6, 0.66, w)
        c = mix(c, stain, 0.35 * body + 0.35 * rim)
        return c + [1]
    return pixel


def tiles():
    dirt = Fbm(21, 4, 4)
    grain = Noise(22, 128)
    rng = random.Random(23)
    n = 4
    shade = [[0.9 + 0.15 * rng.random() for _ in range(n)] for _ in range(n)]
    cream, blood, grout = [0.72, 0.67, 0.55], [0.36, 0.1, 0.08], [0.2, 0.18, 0.15]

    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        i, j = int(u * n), int(v * n)
        c = cream if (i + j) % 2 == 0 else blood
        c = scale(c, shade[j][i] * (0.95 + 0.08 * grain.at(u, v)))
        fu, fv = u * n % 1.0, v * n % 1.0
        edge = min(fu, 1 - fu, fv, 1 - fv) * SIZE / n
        c = mix(grout, c, smooth(1.2, 2.6, edge))
        # A glaze highlight near each tile's upper edge, grime in the grout's reach.
        c = scale(c, 1 + 0.06 * smooth(6, 2.5, edge) * (1 if fv < 0.5 else 0))
        c = mix(c, [0.18, 0.15, 0.1], 0.35 * smooth(0.55, 0.75, dirt.at(u, v)))
        return c + [1]
    return pixel


def concrete():
    body = Fbm(31, 4, 5)
    speck = Noise(32, 128)
    stain = Fbm(33, 3, 4)

    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        g = 0.34 + 0.18 * body.at(u, v)
        s = speck.at(u, v)
        g *= 0.85 if s < 0.12 else (1.12 if s > 0.93 else 1.0)
        c = [g, g * 0.98, g * 0.94]
        c = mix(c, [0.16, 0.14, 0.11], 0.32 * smooth(0.62, 0.74, stain.at(u, v)))
        return c + [1]
    return pixel


def fabric():
    slub = Noise(41, 32)
    wear = Fbm(42, 2, 3)

    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        threads = 32
        a = math.sin(u * threads * 2 * math.pi)
        b = math.sin(v * threads * 2 * math.pi)
        over = (a * b) > 0
        weave = 0.82 + 0.18 * (abs(a) if over else abs(b))
        k = weave * (0.9 + 0.15 * slub.at(u, v))
        k *= 1 - 0.25 * smooth(0.6, 0.8, wear.at(u, v))
        warp = 0.012 * math.sin(v * 7 * 2 * math.pi)  # dye that took unevenly, thread by thread
        return [(0.62 + warp) * k, 0.6 * k, (0.56 - warp) * k, 1]
    return pixel


def rusty_metal():
    rust = Fbm(51, 3, 6)
    brushed = Noise(52, 128)
    pits = Fbm(53, 16, 3)

    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        m = 0.4 + 0.08 * brushed.at(u, (v * 8) % 1.0)
        c = [m, m * 1.01, m * 1.03]
        r = rust.at(u, v)
        t = smooth(0.45, 0.62, r)
        orange = mix([0.42, 0.2, 0.08], [0.24, 0.1, 0.05], pits.at(u, v))
        c = mix(c, orange, t)
        c = scale(c, 0.8 if pits.at(u, v) > 0.85 and t > 0.5 else 1.0)
        return c + [1]
    return pixel


def painted_wood():
    grain = Fbm(61, 2, 4)
    brush = Noise(62, 64)
    chips = Fbm(63, 4, 4)
    paint, wood = [0.6, 0.56, 0.48], [0.34, 0.22, 0.12]

    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        c = scale(paint, 0.9 + 0.1 * brush.at((u * 6) % 1.0, v))  # vertical brush strokes
        c = scale(c, 0.94 + 0.08 * grain.at((u * 3) % 1.0, v))
        chip = chips.at(u, v)
        c = mix(c, scale(wood, 0.8 + 0.3 * grain.at(u, (v * 3) % 1.0)), smooth(0.7, 0.73, chip))
        c = scale(c, 1 - 0.3 * (smooth(0.68, 0.7, chip) - smooth(0.7, 0.72, chip)))  # the chip's edge
        return c + [1]
    return pixel


def plaster():
    body = Fbm(71, 4, 5)
    damp = Fbm(72, 2, 3)

    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        g = 0.62 + 0.08 * body.at(u, v)
        c = [g, g * 0.97, g * 0.9]
        c = mix(c, [0.4, 0.36, 0.26], 0.3 * smooth(0.6, 0.75, damp.at(u, v)))
        return c + [1]
    return pixel


TEXTURES = {
    "TexWoodFloor": wood_floor, "TexWallpaper": wallpaper, "TexTiles": tiles, "TexConcrete": concrete,
    "TexFabric": fabric, "TexRustyMetal": rusty_metal, "TexPaintedWood": painted_wood, "TexPlaster": plaster,
}


def main(names):
    for name in names or TEXTURES:
        if name not in TEXTURES:
            raise SystemExit("no texture %r (there are: %s)" % (name, ", ".join(TEXTURES)))
        write_png(os.path.join(OUT, name + ".png"), SIZE, SIZE, TEXTURES[name]())
        print("wrote", name + ".png")


if __name__ == "__main__":
    main(sys.argv[1:])

#!/usr/bin/env python3
"""Writes the HUD's icon sprites into content/resources/, drawn from signed distances so their
edges are smooth at any size the interface scales them to.

    python3 scripts/hud_sprites.py

  HudHiding.png   an eye closed to a slit under its lashes: shown while the player hides
  HudStamina.png  a pair of lungs: beside the stamina bar while running spends it

White on transparent: the HUD tints them with its image colour.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from front_end_sprites import write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "content", "resources")


def coverage(d, px=1.0):
    """Alpha of a shape at signed distance d (negative inside), one pixel of smoothing."""
    return max(0.0, min(1.0, 0.5 - d / px))


def seg(px, py, ax, ay, bx, by):
    """Distance from a point to a segment."""
    vx, vy, wx, wy = bx - ax, by - ay, px - ax, py - ay
    t = max(0.0, min(1.0, (wx * vx + wy * vy) / (vx * vx + vy * vy)))
    return math.hypot(wx - t * vx, wy - t * vy)


def ellipse(px, py, cx, cy, rx, ry):
    """Approximate signed distance to an ellipse (good enough for smooth edges)."""
    k = math.hypot((px - cx) / rx, (py - cy) / ry)
    return (k - 1.0) * min(rx, ry)


def hiding(x, y):
    # 64 x 40: the eye closed to a shallow curve of lid, five lashes hanging from it.
    cx, cy, rx, ry = 32.0, 6.0, 27.0, 13.0
    lid = coverage(abs(ellipse(x, y, cx, cy, rx, ry)) - 1.9) if y > cy else 0.0
    lashes = 0.0
    for i in range(5):
        a = math.radians(-56 + i * 28)
        bx, by = cx + rx * math.sin(a), cy + ry * math.cos(a)
        nx, ny = math.sin(a) * ry / rx, math.cos(a)
        n = math.hypot(nx, ny)
        ex, ey = bx + 8 * nx / n, by + 8 * ny / n
        lashes = max(lashes, coverage(seg(x, y, bx, by, ex, ey) - 1.4))
    return (1, 1, 1, max(lid, lashes))


def stamina(x, y):
    # 48 x 48: two lungs either side of the windpipe and its two branches.
    lobes = []
    for side in (-1, 1):
        cx = 24 + side * 10.5
        d = ellipse(x, y, cx, 28, 8.5, 14)
        # The inner edge of each lobe is cut straight, leaving room for the windpipe.
        inner = 24 + side * 3.5
        d = max(d, side * (inner - x))
        lobes.append(d)
    d_lungs = min(lobes)
    pipe = seg(x, y, 24, 4, 24, 18) - 2.2
    branches = min(seg(x, y, 24, 18, 17, 24), seg(x, y, 24, 18, 31, 24)) - 1.8
    shape = min(d_lungs, pipe, branches)
    # A thin gap keeps the branches readable over the lobes.
    gap = min(seg(x, y, 24, 18, 17, 24), seg(x, y, 24, 18, 31, 24)) - 3.2
    a = coverage(shape)
    if d_lungs < 0 and gap < 0 and branches > 0:
        a = 0.0
    return (1, 1, 1, a)


def main():
    write_png(os.path.join(OUT, "HudHiding.png"), 64, 40, hiding)
    write_png(os.path.join(OUT, "HudStamina.png"), 48, 48, stamina)
    print("wrote HudHiding.png, HudStamina.png")


if __name__ == "__main__":
    main()

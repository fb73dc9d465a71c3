#!/usr/bin/env python3
"""Writes the toy train's track meshes and its run round the track, from one oval.

    python3 scripts/make_toy_train.py

The oval is two straights along X joined by two half circles, centred on the ToyTrain
template's origin (the top of its table, y = 0). Out come:
  content/meshes/toy_track_roadbed.json   the grey bed the track lies on
  content/meshes/toy_track_sleepers.json  the sleepers
  content/meshes/toy_track_rails.json     both rails
  content/animation/clips/TrainRun.json   the engine and its two wagons once round the oval

Each part of the train keeps its distance behind the engine along the track, so the wagons
follow it through the curves. The parts' rest places in ToyTrain.json are the clip's first
keys (printed at the end), so the train does not jump when it starts.
"""

import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

STRAIGHT = 0.6     # length of each straight
RADIUS = 0.28      # of the half circles, on the centre line
GAUGE = 0.075      # between the rails' centres
CURVE_STEPS = 24   # mesh segments per half circle
KEY_STEPS = 16     # clip keys per half circle

ROADBED = (0.0, 0.004, 0.068)    # bottom, top, half width
SLEEPER = (0.004, 0.012, 0.056, 0.012)  # bottom, top, half length, half width
SLEEPER_COUNT = 30
RAIL = (0.012, 0.022, 0.0035)    # bottom, top, half width

LOOP_SECONDS = 6.0
ENGINE_START = 0.5              # along the track from the near straight's left end
# Distances along the track behind the engine's centre.
PARTS = [("Engine", 0.0), ("Wagon1", 0.27), ("Wagon2", 0.48)]

PERIMETER = 2 * STRAIGHT + 2 * math.pi * RADIUS


def centre(s):
    """Point on the centre line, unwrapped heading in degrees (0 is +Z, 90 is +X) at distance s.

    The track starts at the left end of the near straight (z = -RADIUS) heading +X; the
    heading falls by 180 degrees through each curve, and by 360 for each whole loop, so it is
    continuous for the clip's keys.
    """
    loops, s = divmod(s, PERIMETER)
    half = STRAIGHT / 2
    arc = math.pi * RADIUS
    if s < STRAIGHT:
        x, z, yaw = -half + s, -RADIUS, 90.0
    elif s < STRAIGHT + arc:
        a = (s - STRAIGHT) / RADIUS
        x, z, yaw = half + RADIUS * math.sin(a), -RADIUS * math.cos(a), 90.0 - math.degrees(a)
    elif s < 2 * STRAIGHT + arc:
        x, z, yaw = half - (s - STRAIGHT - arc), RADIUS, -90.0
    else:
        a = (s - 2 * STRAIGHT - arc) / RADIUS
        x, z, yaw = -half - RADIUS * math.sin(a), RADIUS * math.cos(a), -90.0 - math.degrees(a)
    return x, z, yaw - 360.0 * loops


def breakpoints(steps):
    """Distances along one loop where straight and curve samples fall, in order."""
    arc = math.pi * RADIUS
    out = [0.0]
    for k in range(1, steps + 1):
        out.append(STRAIGHT + arc * k / steps)
    out.append(2 * STRAIGHT + arc)
    for k in range(1, steps + 1):
        out.append(2 * STRAIGHT + arc + arc * k / steps)
    out[-1] = PERIMETER
    out.insert(1, STRAIGHT)
    return out


def offset(s, side):
    """The centre line's point at s moved `side` metres to the right of the heading."""
    x, z, yaw = centre(s)
    r = math.radians(yaw)
    # Right of heading (sin, cos) is (cos, -sin) in this left-handed frame.
    return x + side * math.cos(r), z - side * math.sin(r)


class Mesh:
    def __init__(self):
        self.vertices, self.indices = [], []

    def vertex(self, x, y, z):
        self.vertices.extend(round(v, 5) for v in (x, y, z))
        return len(self.vertices) // 3 - 1

    def quad(self, a, b, c, d):
        self.indices.extend([a, b, c, a, c, d])

    def write(self, name):
        path = os.path.join(ROOT, "content", "meshes", name)
        with open(path, "w") as f:
            json.dump({"vertices": self.vertices, "indices": self.indices}, f, separators=(",", ":"))
            f.write("\n")


def loop_samples():
    samples = breakpoints(CURVE_STEPS)
    return samples[:-1]  # the last is the first again


def strip(mesh, centre_side, half, bottom, top, sides=True):
    """A closed band along the track: its top face and, if asked, both side faces."""
    ring = []
    for s in loop_samples():
        inner = offset(s, centre_side - half)
        outer = offset(s, centre_side + half)
        ring.append([mesh.vertex(inner[0], top, inner[1]), mesh.vertex(outer[0], top, outer[1]),
                     mesh.vertex(inner[0], bottom, inner[1]), mesh.vertex(outer[0], bottom, outer[1])])
    for i in range(len(ring)):
        a, b = ring[i], ring[(i + 1) % len(ring)]
        mesh.quad(a[0], a[1], b[1], b[0])  # top
        if sides:
            mesh.quad(a[2], a[0], b[0], b[2])  # inner side
            mesh.quad(a[1], a[3], b[3], b[1])  # outer side


def sleepers(mesh):
    bottom, top, half_len, half_w = SLEEPER
    for k in range(SLEEPER_COUNT):
        s = (k + 0.5) * PERIMETER / SLEEPER_COUNT
        x, z, yaw = centre(s)
        r = math.radians(yaw)
        fx, fz = math.sin(r) * half_w, math.cos(r) * half_w      # along the track
        rx, rz = math.cos(r) * half_len, -math.sin(r) * half_len  # across it
        corners = [(-1, -1), (1, -1), (1, 1), (-1, 1)]  # (across, along)
        up = [mesh.vertex(x + a * rx + b * fx, top, z + a * rz + b * fz) for a, b in corners]
        down = [mesh.vertex(x + a * rx + b * fx, bottom, z + a * rz + b * fz) for a, b in corners]
        mesh.quad(*up)
        for i in range(4):
            j = (i + 1) % 4
            mesh.quad(down[i], down[j], up[j], up[i])


def clip():
    speed = PERIMETER / LOOP_SECONDS
    curves, rest = [], {}
    for name, behind in PARTS:
        start = ENGINE_START - behind
        times = {0.0, LOOP_SECONDS}
        for b in breakpoints(KEY_STEPS):
            for s in (b, b + PERIMETER):  # the part may cross the loop's start on its way round
                t = (s - start) / speed
                if 1e-4 < t < LOOP_SECONDS - 1e-4:
                    times.add(t)
        pos, rot = [], []
        for t in sorted(times):
            x, z, yaw = centre(start + speed * t)
            pos.append({"time": round(t, 4), "value": [round(x, 4), 0, round(z, 4)]})
            rot.append({"time": round(t, 4), "value": [0, round(yaw, 3), 0]})
        curves.append({"path": name, "property": "position", "keys": pos})
        curves.append({"path": name, "property": "rotation", "keys": rot})
        rest[name] = (pos[0]["value"], rot[0]["value"])
    path = os.path.join(ROOT, "content", "animation", "clips", "TrainRun.json")
    with open(path, "w") as f:
        f.write('{\n  "length": %g,\n  "loop": true,\n  "curves": [\n' % LOOP_SECONDS)
        for i, c in enumerate(curves):
            keys = ",\n".join('      { "time": %s, "value": %s }' % (k["time"], json.dumps(k["value"])) for k in c["keys"])
            f.write('    { "path": "%s", "property": "%s", "keys": [\n%s ] }%s\n'
                    % (c["path"], c["property"], keys, "," if i + 1 < len(curves) else ""))
        f.write("  ]\n}\n")
    return rest


def main():
    bed = Mesh()
    strip(bed, 0.0, ROADBED[2], ROADBED[0], ROADBED[1])
    bed.write("toy_track_roadbed.json")
    ties = Mesh()
    sleepers(ties)
    ties.write("toy_track_sleepers.json")
    rails = Mesh()
    for side in (-GAUGE / 2, GAUGE / 2):
        strip(rails, side, RAIL[2], RAIL[0], RAIL[1])
    rails.write("toy_track_rails.json")
    rest = clip()
    print("track length %.4f m, loop %g s" % (PERIMETER, LOOP_SECONDS))
    for name, (p, r) in rest.items():
        print("%s rest position %s rotation %s" % (name, p, r))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the house's dressing: the furniture, clutter and wall dressing that make the rooms
worth searching, from primitives, into content/templates/HouseDressing.json.

    python3 scripts/dress_house.py

The dressing is a template of its own, instanced once in the gameplay scene beside the house,
so the house's shell (floors, walls, the furniture the game needs: bed, wardrobe, tables,
counter, shelves) keeps its measures and names. Most of what is here only draws. Pieces that
stand on the floor where the player walks carry a box collider (they are marked `solid`); every
one of them stands against a wall or under a table, away from the doorways, the markers, the
clown's spots and the items, so the paths of the clown and the player stay as they were.

Its last group is the house's sound bed: wind at the windows, the wall clock, the house settling,
the basement's hum and drip, each a looping sound recipe of content/audio/ heard near its place.

Primitives are the engine's: Cube (1 m), Sphere (1 m across), Cylinder and Capsule (2 m tall,
1 m across) at scale 1. Positions are in the house's coordinates (metres, y up).
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_nodes import mesh  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "content", "templates", "HouseDressing.json")

# A small palette, muted and dirty as the house is.
WOOD_DARK = [0.26, 0.16, 0.09, 1]
WOOD = [0.36, 0.23, 0.12, 1]
WOOD_PALE = [0.5, 0.38, 0.24, 1]
PAINT_CREAM = [0.62, 0.57, 0.46, 1]
PAINT_GREEN = [0.26, 0.33, 0.27, 1]
FABRIC_RED = [0.38, 0.07, 0.07, 1]
FABRIC_MUSTARD = [0.5, 0.4, 0.16, 1]
FABRIC_GREY = [0.36, 0.35, 0.34, 1]
LINEN = [0.7, 0.68, 0.6, 1]
METAL = [0.34, 0.35, 0.36, 1]
RUST = [0.38, 0.2, 0.1, 1]
BLACK = [0.04, 0.04, 0.04, 1]
GLASS_DARK = [0.08, 0.1, 0.1, 1]
STAIN = [0.12, 0.08, 0.05, 1]
BLOOD = [0.22, 0.02, 0.02, 1]
PAPER = [0.72, 0.68, 0.55, 1]
CERAMIC = [0.7, 0.7, 0.66, 1]
BOOKS = [[0.35, 0.08, 0.07, 1], [0.12, 0.2, 0.28, 1], [0.22, 0.25, 0.12, 1], [0.45, 0.36, 0.2, 1],
         [0.2, 0.12, 0.18, 1]]


class Room:
    def __init__(self, name):
        self.node = {"name": name, "children": []}

    def add(self, name, shape, pos, scale, color, rot=None, solid=False, shadows=True, emission=None):
        node = mesh(name, shape, [round(v, 4) for v in pos], [round(v, 4) for v in scale], color, rot=rot,
                    emission=emission, shadows=shadows)
        if solid:
            node["components"].append({"type": "BoxCollider"})
        self.node["children"].append(node)
        return node

    def solid(self, name, pos, scale):
        """A box that only blocks: the collider of a piece drawn from several parts."""
        node = {"name": name, "position": [round(v, 4) for v in pos], "scale": [round(v, 4) for v in scale],
                "components": [{"type": "BoxCollider"}]}
        self.node["children"].append(node)
        return node

    def group(self, node):
        self.node["children"].append(node)
        return node


def picture(room, name, pos, facing, w, h, color, frame=WOOD_DARK):
    """A framed picture flat on a wall; `facing` is the direction it looks ("+x", "-x", "+z", "-z")."""
    axis, sign = facing[1], 1 if facing[0] == "+" else -1
    d = 0.025
    if axis == "x":
        room.add(name + "Frame", "Cube", pos, [d, h + 0.08, w + 0.08], frame, shadows=False)
        room.add(name, "Cube", [pos[0] + sign * 0.014, pos[1], pos[2]], [0.006, h, w], color, shadows=False)
    else:
        room.add(name + "Frame", "Cube", pos, [w + 0.08, h + 0.08, d], frame, shadows=False)
        room.add(name, "Cube", [pos[0], pos[1], pos[2] + sign * 0.014], [w, h, 0.006], color, shadows=False)


def stain(room, name, pos, size, color=STAIN):
    room.add(name, "Cylinder", pos, [size[0], 0.002, size[1]], color, shadows=False)


def books(room, name, x0, y, z, length, depth, along="x", seed=1):
    """A row of books standing on a shelf, their heights and colours varied."""
    t = 0.0
    k = seed
    while t < length - 0.05:
        k = (k * 1103515245 + 12345) % 2147483648
        width = 0.03 + (k % 5) * 0.008
        height = 0.17 + (k % 7) * 0.02
        color = BOOKS[k % len(BOOKS)]
        c = t + width / 2
        if along == "x":
            room.add("%s%d" % (name, int(t * 100)), "Cube", [x0 + c, y + height / 2, z], [width, height, depth], color,
                     shadows=False)
        else:
            room.add("%s%d" % (name, int(t * 100)), "Cube", [x0, y + height / 2, z + c], [depth, height, width], color,
                     shadows=False)
        t += width + 0.004


def chair(room, name, x, z, yaw, color=WOOD):
    """A kitchen chair: seat, back and legs; solid where it stands."""
    node = {"name": name, "position": [x, 0, z], "rotation": [0, yaw, 0], "children": []}
    sub = Room(name)
    sub.add("Seat", "Cube", [0, 0.45, 0], [0.42, 0.04, 0.42], color, solid=True)
    sub.add("Back", "Cube", [0, 0.72, -0.19], [0.42, 0.5, 0.04], color)
    for i, (lx, lz) in enumerate([(-0.18, -0.18), (0.18, -0.18), (-0.18, 0.18), (0.18, 0.18)]):
        sub.add("Leg%d" % i, "Cube", [lx, 0.22, lz], [0.04, 0.45, 0.04], color)
    node["children"] = sub.node["children"]
    room.group(node)


def bedroom():
    r = Room("Bedroom")
    # The bed: mattress, sheet, blanket thrown back, pillow, legs.
    r.add("Mattress", "Cube", [-6.3, 1.44, -5.1], [2.1, 0.18, 1.5], LINEN)
    r.add("Blanket", "Cube", [-5.85, 1.545, -5.08], [1.2, 0.05, 1.56], FABRIC_RED)
    r.add("BlanketFold", "Capsule", [-6.45, 1.57, -5.08], [0.14, 0.78, 0.14], FABRIC_RED, rot=[90, 0, 0])
    r.add("Pillow", "Sphere", [-7.0, 1.6, -5.1], [0.42, 0.14, 0.8], LINEN)
    r.add("BloodSpot", "Cylinder", [-6.1, 1.532, -5.3], [0.18, 0.002, 0.12], BLOOD, shadows=False)
    for i, (x, z) in enumerate([(-7.3, -5.85), (-7.3, -4.35), (-5.3, -5.85), (-5.3, -4.35)]):
        r.add("BedLeg%d" % i, "Cube", [x, 0.65, z], [0.08, 1.3, 0.08], WOOD_DARK)
    # The wardrobe's doors are slats: whoever hides inside sees out between them.
    for i in range(9):
        y = 0.25 + i * 0.2
        for j, x in enumerate([-3.17, -2.43]):
            r.add("WardrobeSlat%d%d" % (j, i), "Cube", [x, y, -4.58], [0.7, 0.07, 0.025], WOOD, rot=[25, 0, 0])
    for j, x in enumerate([-3.17, -2.43]):
        r.add("WardrobeRailTop%d" % j, "Cube", [x, 2.05, -4.58], [0.72, 0.12, 0.04], WOOD_DARK)
        r.add("WardrobeRailBottom%d" % j, "Cube", [x, 0.1, -4.58], [0.72, 0.2, 0.04], WOOD_DARK)
    r.add("WardrobeKnob", "Sphere", [-2.8, 1.1, -4.55], [0.04, 0.04, 0.04], METAL)
    # A chest of drawers by the barricaded door, with a mirror gone black above it.
    r.add("Dresser", "Cube", [-6.5, 0.45, -0.33], [1.0, 0.9, 0.45], WOOD, solid=True)
    for i in range(3):
        r.add("DresserDrawer%d" % i, "Cube", [-6.5, 0.18 + i * 0.28, -0.56], [0.9, 0.22, 0.02], WOOD_DARK)
        r.add("DresserKnob%d" % i, "Sphere", [-6.5, 0.18 + i * 0.28, -0.575], [0.035, 0.035, 0.03], METAL)
    r.add("MirrorFrame", "Cube", [-6.5, 1.55, -0.13], [0.7, 0.9, 0.03], WOOD_DARK)
    r.add("Mirror", "Cube", [-6.5, 1.55, -0.15], [0.6, 0.8, 0.01], GLASS_DARK)
    r.add("Candle", "Cylinder", [-6.85, 0.97, -0.35], [0.04, 0.07, 0.04], PAPER)
    r.add("MusicBoxDecor", "Cube", [-6.2, 0.95, -0.35], [0.16, 0.1, 0.12], FABRIC_RED)
    # Rug, curtains, pictures, the nightstand's drawer.
    r.add("Rug", "Cube", [-4.4, 0.004, -2.8], [2.6, 0.006, 1.7], [0.3, 0.12, 0.1, 1], shadows=False)
    r.add("RugBorder", "Cube", [-4.4, 0.003, -2.8], [2.75, 0.004, 1.85], [0.5, 0.4, 0.22, 1], shadows=False)
    r.add("NightstandDrawer", "Cube", [-6.89, 0.35, -3.9], [0.02, 0.2, 0.45], WOOD_DARK)
    r.add("NightstandKnob", "Sphere", [-6.875, 0.35, -3.9], [0.03, 0.03, 0.03], METAL)
    for i, z in enumerate([-3.05, -1.55]):
        r.add("Curtain%d" % i, "Cube", [-7.34, 1.5, z], [0.04, 1.7, 0.4], [0.3, 0.08, 0.1, 1])
    r.add("CurtainRod", "Cylinder", [-7.33, 2.38, -2.3], [0.02, 0.85, 0.02], METAL, rot=[90, 0, 0])
    r.add("WindowFrameH", "Cube", [-7.37, 1.55, -2.3], [0.03, 0.05, 1.2], WOOD_PALE)
    r.add("WindowFrameV", "Cube", [-7.37, 1.55, -2.3], [0.03, 1.1, 0.05], WOOD_PALE)
    picture(r, "PictureBed", [-7.38, 2.1, -5.1], "+x", 0.7, 0.45, [0.25, 0.28, 0.2, 1])
    picture(r, "PictureChild", [-1.62, 1.6, -4.1], "-x", 0.35, 0.45, [0.45, 0.35, 0.3, 1])
    picture(r, "PictureCrooked", [-4.8, 1.7, -5.88], "+z", 0.4, 0.3, [0.2, 0.2, 0.26, 1])
    r.add("Scratches", "Cube", [-1.615, 1.05, -3.1], [0.004, 0.5, 0.02], [0.15, 0.12, 0.1, 1], rot=[0, 0, 12],
          shadows=False)
    stain(r, "StainFloor", [-3.1, 0.003, -1.2], [0.5, 0.3])
    return r.node


def hallway():
    r = Room("Hallway")
    r.add("Runner", "Cube", [0, 0.004, 1.5], [0.9, 0.006, 9.5], [0.28, 0.1, 0.08, 1], shadows=False)
    r.add("RunnerEdge", "Cube", [0, 0.003, 1.5], [1.0, 0.004, 9.6], [0.45, 0.35, 0.2, 1], shadows=False)
    pictures = [("PictureW0", [-1.38, 1.65, -4.3], "+x", 0.5, 0.65, [0.3, 0.26, 0.2, 1]),
                ("PictureW1", [-1.38, 1.55, 1.9], "+x", 0.45, 0.35, [0.2, 0.24, 0.28, 1]),
                ("PictureW2", [-1.38, 1.7, 5.6], "+x", 0.6, 0.45, [0.32, 0.2, 0.18, 1]),
                ("PictureE0", [1.38, 1.6, -4.8], "-x", 0.4, 0.55, [0.26, 0.22, 0.24, 1]),
                ("PictureE1", [1.38, 1.7, -0.9], "-x", 0.55, 0.4, [0.22, 0.28, 0.22, 1]),
                ("PictureE2", [1.38, 1.6, 6.6], "-x", 0.35, 0.5, [0.34, 0.3, 0.22, 1])]
    for p in pictures:
        picture(r, *p)
    # A mirror-less coat rack by the entrance, hooks with a coat and a hat.
    r.add("CoatBoard", "Cube", [-1.38, 1.75, 7.2], [0.03, 0.12, 0.9], WOOD_DARK)
    for i, z in enumerate([6.9, 7.2, 7.5]):
        r.add("Hook%d" % i, "Cylinder", [-1.33, 1.72, z], [0.015, 0.05, 0.015], METAL, rot=[0, 0, 90])
    r.add("Coat", "Capsule", [-1.3, 1.3, 6.9], [0.16, 0.42, 0.3], [0.2, 0.18, 0.16, 1])
    r.add("Scarf", "Cube", [-1.31, 1.45, 7.5], [0.04, 0.6, 0.1], FABRIC_MUSTARD)
    r.add("Skirting_W", "Cube", [-1.385, 0.06, 1.0], [0.03, 0.12, 13.8], WOOD_DARK, shadows=False)
    r.add("Skirting_E", "Cube", [1.385, 0.06, 1.0], [0.03, 0.12, 13.8], WOOD_DARK, shadows=False)
    r.add("HandPrint", "Cube", [1.385, 1.2, 0.1], [0.004, 0.18, 0.13], BLOOD, shadows=False)
    r.add("DragMark", "Cube", [0.2, 0.005, -1.5], [0.12, 0.002, 1.8], BLOOD, rot=[0, 8, 0], shadows=False)
    return r.node


def kitchen():
    r = Room("Kitchen")
    # Doors on the counter's face, a sink, a tap; cupboards above, clear of the window.
    for i, z in enumerate([4.35, 4.95, 5.55, 6.45, 7.05, 7.6]):
        r.add("CounterDoor%d" % i, "Cube", [-6.79, 0.45, z], [0.02, 0.72, 0.52], PAINT_GREEN)
        r.add("CounterKnob%d" % i, "Sphere", [-6.775, 0.7, z + 0.18], [0.03, 0.03, 0.03], METAL)
    r.add("CounterTop", "Cube", [-7.1, 0.915, 5.9], [0.64, 0.03, 3.84], [0.4, 0.38, 0.34, 1])
    r.add("Sink", "Cube", [-7.1, 0.925, 6.0], [0.45, 0.02, 0.55], METAL)
    r.add("Tap", "Cylinder", [-7.32, 1.05, 6.0], [0.025, 0.12, 0.025], METAL)
    r.add("TapSpout", "Cylinder", [-7.22, 1.16, 6.0], [0.02, 0.1, 0.02], METAL, rot=[0, 0, 90])
    for i, (z0, z1) in enumerate([(4.0, 5.25), (6.75, 7.8)]):
        r.add("Cupboard%d" % i, "Cube", [-7.22, 2.2, (z0 + z1) / 2], [0.4, 0.7, z1 - z0], PAINT_GREEN)
        r.add("CupboardFace%d" % i, "Cube", [-7.015, 2.2, (z0 + z1) / 2], [0.01, 0.6, z1 - z0 - 0.1], [0.3, 0.38, 0.31, 1])
    r.add("Plate0", "Cylinder", [-7.05, 0.94, 7.7], [0.24, 0.01, 0.24], CERAMIC)
    r.add("Mug", "Cylinder", [-7.2, 0.98, 5.0], [0.07, 0.06, 0.07], [0.6, 0.55, 0.45, 1])
    # The stove south of the counter, a fridge in the far corner.
    r.add("Stove", "Cube", [-7.1, 0.45, 3.7], [0.6, 0.9, 0.6], [0.55, 0.53, 0.48, 1], solid=True)
    r.add("StoveDoor", "Cube", [-6.79, 0.4, 3.7], [0.02, 0.45, 0.48], BLACK)
    for i, (dx, dz) in enumerate([(-0.13, -0.14), (-0.13, 0.14), (0.13, -0.14), (0.13, 0.14)]):
        r.add("Ring%d" % i, "Cylinder", [-7.1 + dx, 0.905, 3.7 + dz], [0.14, 0.006, 0.14], BLACK)
    r.add("Pot", "Cylinder", [-7.23, 1.0, 3.56], [0.2, 0.09, 0.2], RUST)
    r.add("Fridge", "Cube", [-2.25, 0.9, 7.55], [0.72, 1.8, 0.7], [0.62, 0.6, 0.54, 1], solid=True)
    r.add("FridgeDoorLine", "Cube", [-2.25, 1.25, 7.195], [0.7, 0.01, 0.01], BLACK)
    r.add("FridgeHandle", "Cube", [-2.55, 1.0, 7.18], [0.03, 0.4, 0.03], METAL)
    r.add("FridgeNote", "Cube", [-2.1, 1.45, 7.195], [0.12, 0.15, 0.004], PAPER, shadows=False)
    # Two chairs on the far side of the table, a cloth and a bowl on it.
    chair(r, "ChairW", -5.05, 6.45, 180)
    chair(r, "ChairE", -3.95, 6.45, 180)
    # The table the house blocks out is drawn here: top, apron and legs (its collider stays).
    r.add("TableTop", "Cube", [-4.5, 0.775, 5.6], [1.8, 0.05, 1.0], WOOD)
    r.add("TableApron", "Cube", [-4.5, 0.7, 5.6], [1.64, 0.1, 0.84], WOOD_DARK)
    r.add("TableCloth", "Cube", [-4.5, 0.805, 5.6], [1.5, 0.01, 0.7], [0.55, 0.5, 0.42, 1])
    r.add("Bowl", "Sphere", [-4.0, 0.83, 5.8], [0.2, 0.08, 0.2], CERAMIC)
    for i, (x, z) in enumerate([(-5.32, 5.18), (-5.32, 6.02), (-3.68, 5.18), (-3.68, 6.02)]):
        r.add("TableLeg%d" % i, "Cube", [x, 0.375, z], [0.07, 0.75, 0.07], WOOD_DARK)
    r.add("Calendar", "Cube", [-1.62, 1.6, 1.3], [0.006, 0.4, 0.3], PAPER, shadows=False)
    picture(r, "PictureKitchen", [-3.6, 1.8, 7.88], "-z", 0.5, 0.35, [0.35, 0.3, 0.16, 1])
    r.add("FloorTiles", "Cube", [-4.5, 0.002, 4.0], [5.9, 0.002, 7.9], [0.4, 0.36, 0.3, 1], shadows=False)
    stain(r, "StainKitchen", [-5.6, 0.004, 3.3], [0.7, 0.4], BLOOD)
    return r.node


def living():
    r = Room("Living")
    # The sofa: back, arms and cushions on the game's seat.
    r.add("SofaBack", "Cube", [4.0, 0.75, -0.72], [3.0, 0.55, 0.18], [0.27, 0.22, 0.32, 1])
    for i, x in enumerate([2.58, 5.42]):
        r.add("SofaArm%d" % i, "Cube", [x, 0.62, -0.4], [0.18, 0.28, 0.8], [0.27, 0.22, 0.32, 1])
    for i, x in enumerate([3.2, 4.0, 4.8]):
        r.add("Cushion%d" % i, "Cube", [x, 0.55, -0.35], [0.76, 0.1, 0.6], [0.33, 0.27, 0.38, 1])
    r.add("ThrowPillow", "Sphere", [2.85, 0.72, -0.5], [0.32, 0.28, 0.12], FABRIC_MUSTARD, rot=[0, 0, 20])
    picture(r, "PicturePortrait", [4.0, 1.75, -0.88], "+z", 0.9, 0.65, [0.28, 0.2, 0.15, 1])
    # A bookcase on the north wall, an armchair in the corner by the hall door.
    r.solid("Bookcase", [5.1, 1.0, 7.78], [1.3, 2.0, 0.36])
    r.add("BookcaseBack", "Cube", [5.1, 1.0, 7.93], [1.3, 2.0, 0.03], WOOD_DARK)
    for i, x in enumerate([4.465, 5.735]):
        r.add("BookcaseSide%d" % i, "Cube", [x, 1.0, 7.78], [0.04, 2.0, 0.36], WOOD_DARK)
    r.add("BookcaseTop", "Cube", [5.1, 1.985, 7.78], [1.3, 0.03, 0.36], WOOD_DARK)
    for i, y in enumerate([0.05, 0.5, 0.95, 1.4]):
        r.add("BookShelf%d" % i, "Cube", [5.1, y, 7.78], [1.22, 0.03, 0.32], WOOD)
        books(r, "Book%d_" % i, 4.52, y + 0.015, 7.8, 1.1 - 0.15 * (i % 2), 0.2, seed=i + 3)
    r.add("Armchair", "Cube", [2.2, 0.25, 7.35], [0.85, 0.5, 0.8], FABRIC_RED, solid=True)
    r.add("ArmchairBack", "Cube", [2.2, 0.8, 7.7], [0.85, 0.7, 0.15], FABRIC_RED)
    for i, x in enumerate([1.85, 2.55]):
        r.add("ArmchairArm%d" % i, "Cube", [x, 0.6, 7.35], [0.15, 0.25, 0.8], [0.32, 0.06, 0.06, 1])
    r.add("FloorLampPole", "Cylinder", [5.85, 0.75, -0.65], [0.025, 0.75, 0.025], METAL)
    r.add("FloorLampShade", "Cylinder", [5.85, 1.55, -0.65], [0.3, 0.15, 0.3], [0.55, 0.45, 0.3, 1])
    r.add("RugLiving", "Cube", [4.8, 0.004, 4.6], [3.2, 0.006, 2.4], [0.18, 0.2, 0.24, 1], shadows=False)
    r.add("RugLivingBorder", "Cube", [4.8, 0.003, 4.6], [3.4, 0.004, 2.6], [0.42, 0.32, 0.2, 1], shadows=False)
    r.add("TrainTableTop", "Cube", [5.0, 0.375, 5.8], [1.4, 0.05, 0.8], WOOD_PALE)
    for i, (x, z) in enumerate([(4.35, 5.45), (5.65, 5.45), (4.35, 6.15), (5.65, 6.15)]):
        r.add("TrainTableLeg%d" % i, "Cube", [x, 0.175, z], [0.06, 0.35, 0.06], WOOD_DARK)
    r.add("Toys", "Cube", [6.2, 0.1, 3.4], [0.2, 0.2, 0.2], [0.6, 0.5, 0.1, 1], rot=[0, 30, 0])
    r.add("ToyBall", "Sphere", [3.2, 0.09, 2.6], [0.18, 0.18, 0.18], [0.55, 0.08, 0.08, 1])
    r.add("WindowFrameH", "Cube", [7.37, 1.65, 2.1], [0.03, 0.05, 1.2], WOOD_PALE)
    r.add("WindowFrameV", "Cube", [7.37, 1.65, 2.1], [0.03, 1.1, 0.05], WOOD_PALE)
    for i, z in enumerate([1.3, 2.9]):
        r.add("Curtain%d" % i, "Cube", [7.34, 1.6, z], [0.04, 1.7, 0.35], [0.2, 0.22, 0.15, 1])
    return r.node


def storage():
    r = Room("Storage")
    # Boxes and jars on the shelf, clear of the poison (x 6.2) and the shells (x 4.5).
    for i, (x, w, h, c) in enumerate([(2.4, 0.35, 0.3, [0.45, 0.36, 0.22, 1]), (2.85, 0.3, 0.22, [0.4, 0.32, 0.2, 1]),
                                      (3.5, 0.4, 0.35, [0.42, 0.34, 0.21, 1]), (5.35, 0.3, 0.25, [0.44, 0.35, 0.22, 1]),
                                      (6.75, 0.35, 0.3, [0.4, 0.33, 0.2, 1])]):
        r.add("ShelfBox%d" % i, "Cube", [x, 1.2 + h / 2, -5.65], [w, h, 0.35], c)
    for i, x in enumerate([3.9, 4.05, 5.75]):
        r.add("Jar%d" % i, "Cylinder", [x, 1.29, -5.6], [0.09, 0.09, 0.09], [0.3, 0.35, 0.2, 1])
    r.add("PaintCan0", "Cylinder", [7.15, 0.12, -2.4], [0.22, 0.12, 0.22], METAL, solid=True)
    r.add("PaintCan1", "Cylinder", [7.15, 0.36, -2.4], [0.2, 0.12, 0.2], RUST)
    r.add("Mop", "Cylinder", [7.35, 0.7, -3.3], [0.025, 0.7, 0.025], WOOD_PALE, rot=[0, 0, 8])
    r.add("MopHead", "Sphere", [7.25, 0.06, -3.3], [0.25, 0.1, 0.25], FABRIC_GREY)
    r.add("Bucket", "Cylinder", [6.9, 0.15, -3.7], [0.3, 0.15, 0.3], [0.3, 0.32, 0.3, 1])
    r.add("ChainOnWall", "Cube", [7.38, 1.6, -4.2], [0.02, 0.9, 0.04], METAL, shadows=False)
    r.add("HookOnWall", "Cylinder", [7.35, 2.05, -4.2], [0.02, 0.05, 0.02], RUST, rot=[0, 0, 90])
    r.add("BareBulbCord", "Cylinder", [4.5, 2.7, -3.5], [0.01, 0.2, 0.01], BLACK, shadows=False)
    stain(r, "StainStorage", [5.0, 0.004, -3.0], [0.9, 0.5])
    return r.node


def entrance():
    r = Room("Entrance")
    r.add("Bench", "Cube", [-2.15, 0.25, 9.8], [0.45, 0.5, 1.4], WOOD, solid=True)
    r.add("BenchBoots", "Cube", [-2.1, 0.07, 10.7], [0.3, 0.14, 0.12], BLACK, solid=True)
    r.add("DoorMat", "Cube", [0, 0.004, 11.0], [1.2, 0.008, 0.7], [0.3, 0.25, 0.15, 1], shadows=False)
    r.add("Umbrella", "Cylinder", [2.2, 0.45, 11.2], [0.04, 0.45, 0.04], BLACK, rot=[0, 0, 6])
    picture(r, "PictureEntrance", [2.38, 1.6, 9.8], "-x", 0.6, 0.45, [0.2, 0.16, 0.14, 1])
    r.add("Keyhooks", "Cube", [-2.38, 1.5, 9.2], [0.03, 0.1, 0.4], WOOD_DARK)
    return r.node


def basement():
    r = Room("Basement")
    y0 = -3.2  # the basement's floor
    # Shelving with jars on the west wall, pipes along the ceiling, a water heater.
    r.add("ShelvingSideS", "Cube", [-7.2, y0 + 0.9, -2.0], [0.45, 1.8, 0.04], RUST, solid=True)
    r.add("ShelvingSideN", "Cube", [-7.2, y0 + 0.9, -0.6], [0.45, 1.8, 0.04], RUST, solid=True)
    for i, h in enumerate([0.3, 0.8, 1.3, 1.75]):
        r.add("ShelvingBoard%d" % i, "Cube", [-7.2, y0 + h, -1.3], [0.45, 0.03, 1.42], WOOD_DARK)
    for i in range(10):
        shelf = [0.3, 0.8, 1.3][i % 3]
        z = -1.9 + (i * 0.37) % 1.2
        r.add("Jar%d" % i, "Cylinder", [-7.2 + (i % 2) * 0.12, y0 + shelf + 0.1, round(z, 3)], [0.11, 0.09, 0.11],
              [0.32 + 0.03 * (i % 3), 0.3, 0.16, 1], shadows=False)
    for i, (z, x0, x1) in enumerate([(-5.7, -7.4, 1.4), (3.75, -7.4, 1.4)]):
        r.add("Pipe%d" % i, "Cylinder", [(x0 + x1) / 2, -0.45, z], [0.08, (x1 - x0) / 2, 0.08], RUST, rot=[0, 0, 90])
    r.add("PipeDrop", "Cylinder", [1.35, -1.3, 3.75], [0.08, 0.85, 0.08], RUST)
    r.add("WaterHeater", "Cylinder", [0.95, y0 + 0.8, -1.6], [0.55, 0.8, 0.55], [0.4, 0.4, 0.38, 1], solid=True)
    r.add("HeaterPipe", "Cylinder", [0.95, -1.6, -1.6], [0.05, 0.8, 0.05], METAL)
    # Tools on the workbench, a hanging chain, dark stains on the concrete.
    r.add("Vice", "Cube", [-3.2, -2.25, 3.6], [0.15, 0.12, 0.2], METAL)
    r.add("Hammer", "Cube", [-2.0, -2.29, 3.55], [0.3, 0.03, 0.04], WOOD_PALE, rot=[0, 30, 0])
    r.add("HammerHead", "Cube", [-1.88, -2.28, 3.62], [0.05, 0.05, 0.1], METAL, rot=[0, 30, 0])
    r.add("Saw", "Cube", [-1.7, -2.295, 3.75], [0.5, 0.01, 0.12], METAL, rot=[0, -10, 0])
    r.add("Pegboard", "Cube", [-2.5, -1.7, 3.88], [1.8, 0.8, 0.02], [0.42, 0.34, 0.22, 1])
    for i, x in enumerate([-3.1, -2.7, -2.2, -1.8]):
        r.add("PegTool%d" % i, "Cube", [x, -1.7, 3.86], [0.05, 0.35 - 0.05 * i, 0.02], METAL, rot=[0, 0, 10 * i])
    r.add("HangingChain", "Cube", [-4.0, -1.2, -2.5], [0.03, 1.2, 0.03], METAL, shadows=False)
    r.add("ChainHook", "Sphere", [-4.0, -1.83, -2.5], [0.08, 0.08, 0.08], RUST)
    stain(r, "StainBasement0", [-3.0, y0 + 0.004, -2.2], [1.2, 0.8])
    stain(r, "StainBasement1", [-0.8, y0 + 0.004, 0.8], [0.6, 0.9], BLOOD)
    r.add("Mattress", "Cube", [-5.2, y0 + 0.08, 3.2], [0.9, 0.16, 1.8], [0.45, 0.42, 0.32, 1], rot=[0, 80, 0])
    return r.node


def ambience():
    """The house's low sound bed: looping sources placed in the rooms, each heard only near its
    place (full volume within minDistance, silent past maxDistance)."""
    beds = [("WindBedroom", [-7.0, 1.6, -2.3], "ambience_wind", 0.35, 1.5, 6.0),
            ("WindKitchen", [-7.0, 1.8, 6.0], "ambience_wind", 0.3, 1.5, 6.0),
            ("WindLiving", [7.0, 1.7, 2.1], "ambience_wind", 0.3, 1.5, 6.5),
            ("WindPorch", [8.5, 1.5, 4.5], "ambience_wind", 0.45, 2.0, 7.0),
            ("Clock", [-1.33, 1.95, 0.6], "ambience_clock", 0.35, 0.8, 5.0),
            ("CreaksUpstairs", [0.0, 2.7, 3.0], "ambience_creaks", 0.5, 2.0, 9.0),
            ("CreaksLiving", [5.0, 2.7, 3.0], "ambience_creaks", 0.35, 2.0, 7.0),
            ("HumBasement", [-6.9, -1.9, 2.6], "ambience_hum", 0.45, 1.5, 8.0),
            ("DripBasement", [-1.0, -0.5, -3.5], "ambience_drip", 0.4, 1.0, 7.0)]
    node = {"name": "Ambience", "children": []}
    for name, pos, clip, volume, near, far in beds:
        node["children"].append({"name": name, "position": pos, "components": [{"type": "AudioSource", "fields": {
            "clip": clip, "loop": True, "playOnAwake": True, "volume": volume, "spatialBlend": 1,
            "minDistance": near, "maxDistance": far}}]})
    return node


def main():
    root = {"name": "HouseDressing", "children": [bedroom(), hallway(), kitchen(), living(), storage(), entrance(),
                                                   basement(), ambience()]}
    count = sum(len(room["children"]) for room in root["children"])
    with open(OUT, "w") as f:
        json.dump({"root": root}, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(OUT, ROOT), count, "pieces")


if __name__ == "__main__":
    main()

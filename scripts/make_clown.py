#!/usr/bin/env python3
"""Writes the clown's body into the four clown templates, from primitives.

    python3 scripts/make_clown.py

The body is the "Model" object of content/templates/Clown_{Easy,Medium,Hard,Ghost}.json: hips and
legs with knees and clown shoes, the torso with its ruffle collar, pompoms and polka dots, the
head with its painted face (eyes that catch the light, brows, cheeks, a wide grin with teeth),
hair tufts and a small hat, the arms with puffed sleeves, cuffs and gloves, and the chainsaw in
the right hand. The ghost wears the same body in pale blue.

Kept as they are, because the game and its scripts find them by name: Model/Body (the torso's
pivot, which the clips bob and lean), Model/Neck (the head turns with it), Model/ArmL and
Model/ArmR (the shoulders the clips swing), Model/ArmL/InhalerInHand, Model/ArmL/DummyKey,
Model/ArmR/ChainSaw with its parts and sounds, and Model/FinalKey. The legs are new:
Model/Hips/LegL|LegR and their knees, which the walk and run clips swing.

Primitives are the engine's: Cube (1 m), Sphere (1 m across), Capsule and Cylinder (2 m tall,
1 m across) at scale 1; parts under a quarter metre use the coarse SphereLow and CapsuleLow.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_nodes import mesh  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TEMPLATES = os.path.join(ROOT, "content", "templates")

PALETTES = {
    "default": {
        "costume": [0.72, 0.6, 0.26, 1],    # a mustard suit, faded and stained
        "pants": [0.36, 0.05, 0.06, 1],
        "dotA": [0.62, 0.06, 0.05, 1],
        "dotB": [0.08, 0.32, 0.33, 1],
        "skin": [0.93, 0.91, 0.87, 1],      # face paint
        "glove": [0.9, 0.88, 0.82, 1],
        "hair": [0.75, 0.18, 0.05, 1],
        "shoe": [0.6, 0.04, 0.04, 1],
        "eyeGlow": [0.9, 0.75, 0.2],
    },
    "ghost": {
        "costume": [0.75, 0.8, 0.9, 1],
        "pants": [0.45, 0.5, 0.62, 1],
        "dotA": [0.55, 0.62, 0.8, 1],
        "dotB": [0.6, 0.7, 0.78, 1],
        "skin": [0.86, 0.9, 0.96, 1],
        "glove": [0.8, 0.85, 0.92, 1],
        "hair": [0.55, 0.62, 0.75, 1],
        "shoe": [0.4, 0.45, 0.58, 1],
        "eyeGlow": [0.5, 0.8, 1.0],
    },
}
KEPT_IN_HANDS = ("InhalerInHand", "DummyKey", "ChainSaw")
SAW_EXTRAS = ("SawEngine", "SawHandle", "SawGuard", "SawRust")
DARK = [0.05, 0.04, 0.04, 1]
MOUTH = [0.5, 0.02, 0.03, 1]
TEETH = [0.86, 0.82, 0.66, 1]
HAT = [0.12, 0.1, 0.09, 1]


def pivot(name, pos, children, rot=None, node_id=None, components=None):
    node = {"name": name}
    if node_id:
        node["id"] = node_id
    node["position"] = pos
    if rot:
        node["rotation"] = rot
    if components:
        node["components"] = components
    node["children"] = children
    return node


def leg(side, x, p):
    s = side
    knee = pivot("Knee" + s, [0, -0.42, 0], [
        mesh("Shin" + s, "Cylinder", [0, -0.2, 0], [0.15, 0.2, 0.15], p["pants"]),
        mesh("Sock" + s, "Cylinder", [0, -0.4, 0], [0.11, 0.04, 0.11], p["dotB"]),
        mesh("Shoe" + s, "Sphere", [0, -0.46, 0.1], [0.2, 0.13, 0.42], p["shoe"]),
        mesh("ShoeTip" + s, "Sphere", [0, -0.45, 0.27], [0.16, 0.12, 0.14], p["shoe"]),
    ])
    return pivot("Leg" + s, [x, 0, 0], [
        mesh("Thigh" + s, "Capsule", [0, -0.2, 0], [0.2, 0.24, 0.2], p["pants"]),
        knee,
    ])


def arm(side, x, p, original):
    """The shoulder pivot, keeping the original's id and its kept children."""
    s = side
    kept = [c for c in original.get("children", []) if c["name"] in KEPT_IN_HANDS]
    sleeve = mesh("Arm%sMesh" % s, "Capsule", [0, -0.27, 0], [0.13, 0.25, 0.13], p["costume"])
    sleeve["id"] = "arm%sMesh" % s
    parts = [
        mesh("Shoulder" + s, "Sphere", [0, -0.02, 0], [0.26, 0.24, 0.26], p["costume"]),
        mesh("ShoulderDot" + s, "Sphere", [0.06 if s == "R" else -0.06, 0.03, 0.08], [0.07, 0.07, 0.04], p["dotA"]),
        sleeve,
        mesh("Cuff" + s, "Cylinder", [0, -0.5, 0], [0.16, 0.03, 0.16], p["glove"]),
        mesh("Hand" + s, "Sphere", [0, -0.59, 0.02], [0.13, 0.14, 0.11], p["glove"]),
        mesh("Thumb" + s, "Sphere", [0.05 if s == "L" else -0.05, -0.57, 0.07], [0.05, 0.07, 0.05], p["glove"]),
    ]
    node = dict(original)
    node["children"] = parts + kept
    return node


def head(p, original_neck):
    face = [
        mesh("NeckMesh", "Cylinder", [0, -0.02, 0], [0.13, 0.07, 0.13], p["skin"]),
    ]
    skull = mesh("Head", "Sphere", [0, 0.18, 0], [0.36, 0.42, 0.37], p["skin"])
    skull["id"] = "head"
    face.append(skull)
    face += [
        mesh("Chin", "Sphere", [0, 0.04, 0.07], [0.22, 0.12, 0.2], p["skin"]),
        # Sunken dark sockets with a point of light in each: the eyes catch the flashlight.
        mesh("EyeL", "Sphere", [-0.075, 0.24, 0.15], [0.1, 0.07, 0.05], DARK),
        mesh("EyeR", "Sphere", [0.075, 0.24, 0.15], [0.1, 0.07, 0.05], DARK),
        mesh("PupilL", "Sphere", [-0.07, 0.24, 0.172], [0.025, 0.025, 0.012], p["eyeGlow"] + [1],
             emission=p["eyeGlow"], shadows=False),
        mesh("PupilR", "Sphere", [0.07, 0.24, 0.172], [0.025, 0.025, 0.012], p["eyeGlow"] + [1],
             emission=p["eyeGlow"], shadows=False),
        mesh("PaintL", "Cube", [-0.075, 0.3, 0.158], [0.012, 0.07, 0.01], DARK, rot=[0, 0, 0]),
        mesh("PaintR", "Cube", [0.075, 0.3, 0.158], [0.012, 0.07, 0.01], DARK, rot=[0, 0, 0]),
        mesh("BrowL", "Cube", [-0.08, 0.3, 0.16], [0.09, 0.016, 0.02], DARK, rot=[0, 0, -18]),
        mesh("BrowR", "Cube", [0.08, 0.3, 0.16], [0.09, 0.016, 0.02], DARK, rot=[0, 0, 18]),
        mesh("CheekL", "Sphere", [-0.115, 0.15, 0.135], [0.07, 0.06, 0.03], p["dotA"]),
        mesh("CheekR", "Sphere", [0.115, 0.15, 0.135], [0.07, 0.06, 0.03], p["dotA"]),
    ]
    nose = mesh("Nose", "Sphere", [0, 0.19, 0.195], [0.09, 0.09, 0.09], [0.7, 0.05, 0.05, 1])
    nose["id"] = "nose"
    face.append(nose)
    # The grin: a curve of dark red from cheek to cheek, teeth along its top edge.
    grin = []
    for i in range(-4, 5):
        x = i * 0.027
        y = 0.1 + 0.0016 * i * i
        z = 0.168 - 0.0022 * i * i
        grin.append(mesh("Grin%d" % (i + 4), "Sphere", [x, y, z], [0.04, 0.036, 0.02], MOUTH))
    for i in range(-3, 4):
        x = i * 0.024
        y = 0.108 + 0.0016 * i * i
        z = 0.176 - 0.0022 * i * i
        grin.append(mesh("Tooth%d" % (i + 3), "Cube", [x, y, z], [0.016, 0.02, 0.008], TEETH, shadows=False))
    face += grin
    hair = pivot("Hair", [0, 0, 0], [
        mesh("TuftL", "Sphere", [-0.2, 0.24, -0.03], [0.2, 0.22, 0.26], p["hair"]),
        mesh("TuftR", "Sphere", [0.2, 0.24, -0.03], [0.2, 0.22, 0.26], p["hair"]),
        mesh("TuftLowL", "Sphere", [-0.19, 0.12, -0.06], [0.14, 0.15, 0.18], p["hair"]),
        mesh("TuftLowR", "Sphere", [0.19, 0.12, -0.06], [0.14, 0.15, 0.18], p["hair"]),
        mesh("TuftBack", "Sphere", [0, 0.2, -0.15], [0.3, 0.24, 0.14], p["hair"]),
    ], node_id="hair")
    hat = pivot("Hat", [0.05, 0.4, -0.01], [
        mesh("HatBrim", "Cylinder", [0, 0, 0], [0.2, 0.008, 0.2], HAT),
        mesh("HatCrown", "Cylinder", [0, 0.065, 0], [0.12, 0.065, 0.12], HAT),
        mesh("HatBand", "Cylinder", [0, 0.02, 0], [0.125, 0.012, 0.125], p["dotA"]),
        mesh("HatFlower", "Sphere", [0.05, 0.03, 0.05], [0.04, 0.04, 0.04], p["dotB"]),
    ], rot=[0, 0, -14], node_id="hat")
    neck = {k: v for k, v in original_neck.items() if k != "children"}
    neck["children"] = face + [hair, hat]
    return neck


def torso(p, original_body):
    parts = [
        mesh("Torso", "Capsule", [0, 0.4, 0], [0.6, 0.36, 0.42], p["costume"]),
        mesh("Belly", "Sphere", [0, 0.28, 0.03], [0.58, 0.5, 0.46], p["costume"]),
        mesh("Sash", "Cylinder", [0, 0.08, 0], [0.5, 0.05, 0.4], p["pants"]),
    ]
    # The ruffle: puffs round the neck, alternating colours.
    for i in range(10):
        a = 2 * math.pi * i / 10
        x, z = 0.2 * math.sin(a), 0.16 * math.cos(a)
        color = p["glove"] if i % 2 == 0 else p["dotA"]
        parts.append(mesh("Ruffle%d" % i, "Sphere", [round(x, 4), 0.7, round(z, 4)], [0.13, 0.07, 0.13], color))
    for i, y in enumerate([0.55, 0.42, 0.29]):
        parts.append(mesh("Pompom%d" % i, "Sphere", [0, y, 0.235 - 0.01 * i], [0.08, 0.08, 0.06], p["dotA"]))
    dots = [(-0.17, 0.5, 0.17, "dotB"), (0.18, 0.38, 0.18, "dotA"), (-0.2, 0.25, 0.18, "dotA"),
            (0.14, 0.18, 0.2, "dotB"), (-0.05, 0.12, 0.22, "dotB"), (0.22, 0.56, 0.08, "dotB"),
            (-0.25, 0.4, 0.02, "dotA"), (0.0, 0.45, -0.21, "dotA"), (0.15, 0.25, -0.2, "dotB"),
            (-0.16, 0.2, -0.19, "dotB")]
    for i, (x, y, z, c) in enumerate(dots):
        parts.append(mesh("Dot%d" % i, "Sphere", [x, y, z], [0.07, 0.07, 0.04], p[c], shadows=False))
    body = {k: v for k, v in original_body.items() if k not in ("components", "scale", "children")}
    body["children"] = parts
    return body


def chainsaw_parts(original_saw):
    saw = dict(original_saw)
    children = []
    for c in original_saw["children"]:
        if c["name"] in SAW_EXTRAS:
            continue
        if c["name"] == "SawBody":
            c = dict(c)
            c["scale"] = [0.16, 0.2, 0.32]
            children.append(c)
            children += [
                mesh("SawEngine", "Cylinder", [-0.09, 0.02, -0.02], [0.08, 0.06, 0.08], [0.2, 0.2, 0.22, 1],
                     rot=[0, 0, 90]),
                mesh("SawHandle", "Cube", [0, 0.14, -0.05], [0.04, 0.04, 0.26], [0.1, 0.1, 0.1, 1]),
                mesh("SawGuard", "Cube", [0, 0.08, 0.14], [0.12, 0.12, 0.02], [0.1, 0.1, 0.1, 1]),
                mesh("SawRust", "Cube", [0.081, -0.04, 0.05], [0.005, 0.08, 0.14], [0.35, 0.15, 0.05, 1]),
            ]
        elif c["name"] == "Blade":
            c = dict(c)
            c["children"] = [
                mesh("Chain", "Cube", [0, 0, 0], [1.2, 1.15, 1.01], [0.25, 0.24, 0.24, 1]),
                mesh("BladeTip", "Cylinder", [0, 0, 0.5], [1.0, 0.02, 1.0], [0.6, 0.6, 0.62, 1], rot=[0, 0, 90]),
                mesh("Blood", "Cube", [0.55, -0.2, 0.25], [0.1, 0.5, 0.3], [0.3, 0.02, 0.02, 1], shadows=False),
            ]
            children.append(c)
        else:
            children.append(c)
    saw["children"] = children
    return saw


def build_model(original, palette):
    by_name = {c["name"]: c for c in original["children"]}
    p = PALETTES[palette]
    arm_r = dict(by_name["ArmR"])
    arm_r["children"] = [chainsaw_parts(c) if c["name"] == "ChainSaw" else c for c in arm_r["children"]]
    hips = pivot("Hips", [0, 0.95, 0], [
        mesh("Pelvis", "Sphere", [0, 0, 0], [0.48, 0.3, 0.36], p["pants"]),
        leg("L", -0.12, p),
        leg("R", 0.12, p),
    ])
    model = {k: v for k, v in original.items() if k != "children"}
    model["children"] = [
        hips,
        torso(p, by_name["Body"]),
        head(p, by_name["Neck"]),
        arm("L", -0.42, p, by_name["ArmL"]),
        arm("R", 0.42, p, arm_r),
        by_name["FinalKey"],
    ]
    return model


# --- Clips -------------------------------------------------------------------------------------
# Every clip keys every part the clips move, so a blend between two states never leaves a part
# where the other clip put it. Rotations are Euler degrees; positions are the parts' local ones.

REST = {
    "Model/Body": {"position": [0, 0.9, 0], "rotation": [0, 0, 0]},
    "Model/Neck": {"position": [0, 1.6, 0]},
    "Model/ArmL": {"position": [-0.42, 1.38, 0], "rotation": [0, 0, 0]},
    "Model/ArmR": {"position": [0.42, 1.38, 0], "rotation": [0, 0, 0]},
    "Model/Hips": {"position": [0, 0.95, 0]},
    "Model/Hips/LegL": {"rotation": [0, 0, 0]},
    "Model/Hips/LegR": {"rotation": [0, 0, 0]},
    "Model/Hips/LegL/KneeL": {"rotation": [0, 0, 0]},
    "Model/Hips/LegR/KneeR": {"rotation": [0, 0, 0]},
}
COLLAR = 0.7     # the neck above the torso's pivot
SHOULDER = 0.48  # the shoulders above it


def leaned(lean_x=0.0, turn_y=0.0, bob=0.0, forward=0.0):
    """Neck and shoulder places when the torso (pivot at hip height) leans forward by lean_x
    degrees, turns by turn_y degrees, rises by bob and moves forward by `forward`."""
    lx, ty = math.radians(lean_x), math.radians(turn_y)
    neck = [0, round(0.9 + bob + COLLAR * math.cos(lx), 4), round(forward + COLLAR * math.sin(lx), 4)]
    arms = {}
    for side, x in (("L", -0.42), ("R", 0.42)):
        ax, az = x * math.cos(ty), -x * math.sin(ty)
        arms[side] = [round(ax, 4), round(0.9 + bob + SHOULDER * math.cos(lx), 4),
                      round(forward + az + SHOULDER * math.sin(lx), 4)]
    return neck, arms


def clip(length, loop, poses):
    """poses: [(time, {path: {property: value}})]; parts or properties a pose leaves out take
    their rest values, and the neck and shoulders follow the torso's lean and turn."""
    keys = {(path, prop): [] for path, props in REST.items() for prop in props}
    for t, pose in poses:
        body = pose.get("Model/Body", {})
        bpos = body.get("position", REST["Model/Body"]["position"])
        brot = body.get("rotation", [0, 0, 0])
        neck, arms = leaned(brot[0], brot[1], bpos[1] - 0.9, bpos[2])
        follow = {"Model/Neck": {"position": neck},
                  "Model/ArmL": {"position": arms["L"]}, "Model/ArmR": {"position": arms["R"]}}
        for (path, prop), out in keys.items():
            value = pose.get(path, {}).get(prop)
            if value is None:
                value = follow.get(path, {}).get(prop)
            if value is None:
                value = REST[path][prop]
            if prop == "rotation" and path in ("Model/ArmL", "Model/ArmR") and value == [0, 0, 0] and brot[1]:
                value = [0, brot[1], 0]
            out.append({"time": t, "value": value})
    curves = [{"path": path, "property": prop, "keys": k} for (path, prop), k in keys.items()]
    return {"length": length, "loop": loop, "curves": curves}


def stride(swing, knee, arm_l, arm_r, body_y, body_z=0.0, length=1.0, lean=0.0):
    """A walking or running cycle: the left leg back while the left arm is forward."""
    h = length / 2
    q = length / 4

    def pose(leg_l, leg_r, knee_l, knee_r, al, ar, y):
        return {"Model/Hips/LegL": {"rotation": [leg_l, 0, 0]}, "Model/Hips/LegR": {"rotation": [leg_r, 0, 0]},
                "Model/Hips/LegL/KneeL": {"rotation": [knee_l, 0, 0]},
                "Model/Hips/LegR/KneeR": {"rotation": [knee_r, 0, 0]},
                "Model/ArmL": {"rotation": [al, 0, 0]}, "Model/ArmR": {"rotation": [ar, 0, 0]},
                "Model/Body": {"position": [0, y, body_z], "rotation": [lean, 0, 0]}}
    low, high = body_y
    return [
        (0, pose(swing, -swing, 5, 5, -arm_l, arm_r[0], low)),
        (q, pose(0, 0, knee, 5, 0, (arm_r[0] + arm_r[1]) / 2, high)),
        (h, pose(-swing, swing, 5, 5, arm_l, arm_r[1], low)),
        (h + q, pose(0, 0, 5, knee, 0, (arm_r[0] + arm_r[1]) / 2, high)),
        (length, pose(swing, -swing, 5, 5, -arm_l, arm_r[0], low)),
    ]


def clips():
    body = lambda y=0.9, z=0.0, rx=0.0, ry=0.0: {"Model/Body": {"position": [0, y, z], "rotation": [rx, ry, 0]}}
    return {
        "ClownIdle": clip(2, True, [
            (0, {**body(0.9), "Model/ArmR": {"rotation": [10, 0, 0]}}),
            (1, {**body(0.93), "Model/ArmR": {"rotation": [14, 0, 0]}, "Model/ArmL": {"rotation": [3, 0, 2]}}),
            (2, {**body(0.9), "Model/ArmR": {"rotation": [10, 0, 0]}}),
        ]),
        "ClownWalk": clip(1, True, stride(22, 35, 25, (20, 5), (0.9, 0.95))),
        "ClownRun": clip(0.6, True, stride(40, 65, 45, (-30, -10), (0.88, 0.96), body_z=0.05, length=0.6, lean=8)),
        # Searching: the torso turns one way, then the other, the saw arm raised a little.
        "ClownLookAround": clip(4, True, [
            (0, {**body(), "Model/ArmR": {"rotation": [10, 0, 0]}}),
            (1, {**body(ry=25), "Model/ArmR": {"rotation": [-5, 25, 0]},
                 "Model/Hips/LegL": {"rotation": [-6, 0, 0]}, "Model/Hips/LegR": {"rotation": [6, 0, 0]}}),
            (3, {**body(ry=-25), "Model/ArmR": {"rotation": [-5, -25, 0]},
                 "Model/Hips/LegL": {"rotation": [6, 0, 0]}, "Model/Hips/LegR": {"rotation": [-6, 0, 0]}}),
            (4, {**body(), "Model/ArmR": {"rotation": [10, 0, 0]}}),
        ]),
        # The saw comes down and back up; the feet planted wide.
        "ClownAttack": clip(1.2, True, [
            (0, {**body(rx=10), "Model/ArmR": {"rotation": [-80, 0, 0]}, "Model/ArmL": {"rotation": [-30, 0, -15]},
                 "Model/Hips/LegL": {"rotation": [-15, 0, 0]}, "Model/Hips/LegR": {"rotation": [15, 0, 0]},
                 "Model/Hips/LegR/KneeR": {"rotation": [15, 0, 0]}}),
            (0.4, {**body(0.87, rx=20), "Model/ArmR": {"rotation": [40, 0, 0]}, "Model/ArmL": {"rotation": [-45, 0, -20]},
                   "Model/Hips/LegL": {"rotation": [-20, 0, 0]}, "Model/Hips/LegR": {"rotation": [18, 0, 0]},
                   "Model/Hips/LegL/KneeL": {"rotation": [20, 0, 0]}, "Model/Hips/LegR/KneeR": {"rotation": [25, 0, 0]}}),
            (0.8, {**body(rx=14), "Model/ArmR": {"rotation": [-60, 0, 0]}, "Model/ArmL": {"rotation": [-35, 0, -15]},
                   "Model/Hips/LegL": {"rotation": [-15, 0, 0]}, "Model/Hips/LegR": {"rotation": [15, 0, 0]},
                   "Model/Hips/LegR/KneeR": {"rotation": [15, 0, 0]}}),
            (1.2, {**body(rx=10), "Model/ArmR": {"rotation": [-80, 0, 0]}, "Model/ArmL": {"rotation": [-30, 0, -15]},
                   "Model/Hips/LegL": {"rotation": [-15, 0, 0]}, "Model/Hips/LegR": {"rotation": [15, 0, 0]},
                   "Model/Hips/LegR/KneeR": {"rotation": [15, 0, 0]}}),
        ]),
        # At the train: crouched over it, clapping with the saw hand idle, rocking with glee.
        "ClownPlayTrain": clip(1.6, True, [
            (t, {**body(0.7, rx=22 + (6 if k % 2 else 0), ry=(8 if k % 2 else -8)),
                 "Model/Hips": {"position": [0, 0.74, 0]},
                 "Model/ArmL": {"rotation": [-70, 0, (-5 if k % 2 else 25)]},
                 "Model/ArmR": {"rotation": [(5 if k % 2 else 12), 0, 12]},
                 "Model/Hips/LegL": {"rotation": [-45, 0, 0]}, "Model/Hips/LegR": {"rotation": [-40, 0, 0]},
                 "Model/Hips/LegL/KneeL": {"rotation": [80, 0, 0]}, "Model/Hips/LegR/KneeR": {"rotation": [75, 0, 0]}})
            for k, t in enumerate([0, 0.4, 0.8, 1.2, 1.6])
        ]),
        # The inhaler to the face, then the poison: the body sags forward, the knees give.
        "ClownTakeInhaler": clip(3, False, [
            (0, {**body()}),
            (1, {**body(), "Model/ArmL": {"rotation": [-120, 0, -20]}}),
            (2, {**body(), "Model/ArmL": {"rotation": [-120, 0, -20]}}),
            (3, {**body(0.84, rx=25), "Model/ArmL": {"rotation": [-120, 0, -20]},
                 "Model/ArmR": {"rotation": [15, 0, 10]},
                 "Model/Hips/LegL/KneeL": {"rotation": [25, 0, 0]}, "Model/Hips/LegR/KneeR": {"rotation": [25, 0, 0]}}),
        ]),
    }


def write_clips():
    folder = os.path.join(ROOT, "content", "animation", "clips")
    for name, data in clips().items():
        path = os.path.join(folder, name + ".json")
        with open(path, "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path, ROOT))


def main():
    for variant in ("Easy", "Medium", "Hard", "Ghost"):
        path = os.path.join(TEMPLATES, "Clown_%s.json" % variant)
        with open(path) as f:
            template = json.load(f)
        children = template["root"]["children"]
        i = next(k for k, c in enumerate(children) if c["name"] == "Model")
        original = children[i]
        # The generator keeps what it finds; a template written by it before is read back the
        # same way, so running it twice gives the same file.
        if "Hips" in [c["name"] for c in original["children"]]:
            original = dict(original)
            original["children"] = [c for c in original["children"] if c["name"] != "Hips"]
        children[i] = build_model(original, "ghost" if variant == "Ghost" else "default")
        with open(path, "w") as f:
            json.dump(template, f, indent=2)
            f.write("\n")
        print("wrote", os.path.relpath(path, ROOT))
    write_clips()


if __name__ == "__main__":
    main()

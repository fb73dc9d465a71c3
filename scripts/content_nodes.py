"""Scene-object nodes for the content generators (make_clown.py, dress_house.py): a primitive
mesh with its material, in the scene files' JSON form."""


def coarse(shape, scale):
    """Small round parts take the coarse primitives: a quarter of the triangles, the same look."""
    if shape == "Sphere" and max(scale) < 0.25:
        return "SphereLow"
    if shape == "Capsule" and max(scale) < 0.2:
        return "CapsuleLow"
    return shape


def mesh(name, shape, pos, scale, color, rot=None, emission=None, shadows=True):
    shape = coarse(shape, scale)
    material = {"color": color}
    if emission:
        material["emission"] = emission
    fields = {"mesh": shape, "material": material}
    if not shadows:
        fields["castShadows"] = False
    node = {"name": name, "position": pos, "scale": scale,
            "components": [{"type": "MeshRenderer", "fields": fields}]}
    if rot:
        node["rotation"] = rot
    return node

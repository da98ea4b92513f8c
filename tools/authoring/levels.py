#!/usr/bin/env python3
"""Writes the played levels from their compact descriptions in tools/authoring/levels.json: one scene
per level (content/scenes/<name>.json), its balance asset (content/assets/Balance/<name>.json), the
main level list (content/levels/main.json), and then the main scene, which takes that list.

  python3 tools/authoring/levels.py          # regenerate everything
  python3 tools/authoring/levels.py --check  # exit 1 when a committed file differs from its description

The description format is explained in tools/authoring/README.md.
"""
import copy
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
CONTENT = HERE.parents[1] / "content"
DESCRIPTIONS = HERE / "levels.json"

DARK_COLOUR = "#2B1E36"
LIQUID_MATERIAL = "assets/Materials/CupLiquid.json"
PIECE_MATERIAL = "assets/Materials/LiquidPiece.json"
# A piece's quad against its look: the liquid renderer draws it as a soft field whose surface, for a
# piece on its own, sits halfway out; pieces closer than that merge.
FIELD_SPAN = 2.0

BACKDROP_MATERIAL = "assets/Materials/Backdrop.json"
GLASS_MATERIALS = {  # (back, front) of each kind of glass
    "tube": ("assets/Materials/TubeGlassBack.json", "assets/Materials/TubeGlassFront.json"),
    "cup": ("assets/Materials/CupGlassBack.json", "assets/Materials/CupGlassFront.json"),
}
GLASS_MARGIN = {"tube": 0.08, "cup": 0.1}  # quad beyond the glass, room for the rim (the materials' _Margin)
TABLE_COLOUR, TABLE_EDGE, SHADOW = "#2A2550", "#4B4485", "#0000005A"

# Draw order of the sprites (the cup's liquid body is an opaque mesh, hidden pieces sit behind it).
BACK, GLASS, PIECES, WALLS = -2, 0, 5, 8


# --- small helpers ------------------------------------------------------------------------------

def merge(base, extra):
    """The defaults with a level's keys laid over them (objects merge, everything else replaces)."""
    out = copy.deepcopy(base)
    for key, value in extra.items():
        if isinstance(value, dict) and isinstance(out.get(key), dict):
            out[key] = merge(out[key], value)
        else:
            out[key] = copy.deepcopy(value)
    return out


def num(x):
    """Rounded, so that the files stay readable and stable."""
    r = round(float(x), 4)
    return int(r) if r == int(r) else r


def vec(*xs):
    return [num(x) for x in xs]


def rgba(hex_colour):
    h = hex_colour.lstrip("#")
    values = [int(h[i:i + 2], 16) / 255 for i in range(0, len(h), 2)]
    return values + [1.0] * (4 - len(values))


def hex_of(values):
    return "#" + "".join("%02X" % max(0, min(255, round(v * 255))) for v in values)


def obj(name, components=(), children=(), position=None, rotation=None, scale=None, **extra):
    o = {"name": name}
    o.update(extra)
    transform = {}
    if position is not None:
        transform["position"] = vec(*position)
    if rotation:
        transform["rotation"] = vec(0, 0, rotation)
    if scale is not None:
        transform["scale"] = vec(*scale)
    if transform:
        o["transform"] = transform
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(kind, **fields):
    return {"type": kind, "fields": fields} if fields else {"type": kind}


def sprite(colour, size, order, shape="RoundedSquare", radius=0.5):
    fields = {"color": colour, "shape": shape, "size": vec(*size), "sortingOrder": order}
    if shape == "RoundedSquare":
        fields["cornerRadius"] = radius
    return comp("SpriteRenderer", **fields)


def piece_sprite(colour, look):
    """A liquid piece as the liquid renderer draws it: a soft field in the piece's colour."""
    span = look * FIELD_SPAN
    return comp("SpriteRenderer", color=colour, size=vec(span, span), sortingOrder=PIECES, material=PIECE_MATERIAL)


def box(size, offset=(0, 0), trigger=False, **extra):
    fields = {"size": vec(*size)}
    if offset != (0, 0):
        fields["offset"] = vec(*offset)
    if trigger:
        fields["isTrigger"] = True
    fields.update(extra)
    return comp("BoxCollider", **fields)


def dump(value, indent=0):
    """JSON with short values kept on one line, so that a scene of many pieces stays readable."""
    flat = json.dumps(value, separators=(", ", ": "))
    if not isinstance(value, (dict, list)) or not value or len(flat) + indent <= 110:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [pad + json.dumps(k) + ": " + dump(v, indent + 2) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    return "[\n" + ",\n".join(pad + dump(v, indent + 2) for v in value) + "\n" + " " * indent + "]"


# --- the look: glass, backdrop, table ------------------------------------------------------------

def glass(kind, name, centre, outer, z_back, z_front):
    """Clear glass over an outer box (walls included): a faint back behind the liquid, and in front of
    it the walls, the rim and the highlights (content/shaders/Level/Glass.glsl)."""
    back, front = GLASS_MATERIALS[kind]
    m = 2 * GLASS_MARGIN[kind]
    size = vec(outer[0] + m, outer[1] + m)

    def layer(suffix, material, z, order):
        return obj(name + suffix, [comp("SpriteRenderer", size=size, sortingOrder=order, material=material)],
                   position=(centre[0], centre[1], z))
    return [layer("Back", back, z_back, GLASS), layer("Front", front, z_front, WALLS)]


def backdrop(background):
    """The level's backdrop, a child of the camera so that it fills every view the camera blends to:
    a gradient up from the level's background colour, a glow and faint dots (Level/Backdrop)."""
    return obj("Backdrop", [comp("SpriteRenderer", color=background, size=[48, 16], sortingOrder=BACK,
                                 material=BACKDROP_MATERIAL)], position=(0, 0, 30))


def table(cx, cy, cup_w):
    """The surface the cup stands on, wide enough for a landscape screen, and the cup's shadow."""
    return [
        obj("Table", [sprite(TABLE_COLOUR, (60, 12), BACK, shape="Square")], position=(0, cy - 6.1, 0.3)),
        obj("TableEdge", [sprite(TABLE_EDGE, (60, 0.05), BACK + 1, shape="Square")], position=(0, cy - 0.125, 0.29)),
        obj("CupShadow", [sprite(SHADOW, (cup_w + 0.9, 0.34), BACK + 2, shape="Circle")], position=(cx, cy - 0.1, 0.28)),
    ]


# --- the tube -----------------------------------------------------------------------------------

def pieces_of(level, group, index, first_row, columns, spacing, radius, look):
    """The pieces of one liquid group, in rows from `first_row` up."""
    dark = group.get("dark", False)
    colour = DARK_COLOUR if dark else group["colour"]
    tag = "DarkLiquid" if dark else "Liquid"
    inner_w, inner_h = level["tube"]["inner"]
    out = []
    for n in range(group["pieces"]):
        row, column = first_row + n // columns, n % columns
        # Rows a hair apart and alternately shifted, so that the pile settles instead of balancing.
        x = -spacing * (columns - 1) / 2 + spacing * column + (0.004 if row % 2 else -0.004)
        y = -inner_h / 2 + radius + 0.006 + row * (2 * radius + 0.006)
        out.append(obj("G%dP%d" % (index, n), [
            comp("Body", mass=0.01, linearDamping=0.4),
            comp("CircleCollider", radius=radius, friction=0.2, bounciness=0.05),
            piece_sprite(colour, look),
        ], position=(x, y), tag=tag, layer="Liquid"))
    return out


def tube(level):
    t, p = level["tube"], level["piece"]
    w, h = t["inner"]
    wall = t["wall"]
    radius, look = p["radius"], p["look"]
    spacing = 2 * radius + 0.01
    columns = max(1, int((w - 0.01) // spacing))
    groups, row = [], 0
    for index, group in enumerate(level["groups"]):
        rows = -(-group["pieces"] // columns)
        groups.append(obj("Liquid%d" % index, children=pieces_of(level, group, index, row, columns, spacing,
                                                                   radius, look), layer="Liquid"))
        row += rows
    top = -h / 2 + radius + row * (2 * radius + 0.006)
    if top > h / 2 - 0.3 - radius:
        raise SystemExit("%s: %d rows of pieces reach the tube's mouth; make the tube taller or the groups smaller"
                         % (level["name"], row))

    def wall_part(name, centre, size):
        return obj(name, [box(size, friction=0.25)], position=(centre[0], centre[1], -0.02))

    children = glass("tube", "TubeGlass", (0, -wall / 2), (w + 2 * wall, h + wall), 0.05, -0.04) + [
        wall_part("LeftWall", (-w / 2 - wall / 2, -wall / 2), (wall, h + wall)),
        wall_part("RightWall", (w / 2 + wall / 2, -wall / 2), (wall, h + wall)),
        wall_part("TubeBottom", (0, -h / 2 - wall / 2), (w + 2 * wall, wall)),
        # The mouth: a trigger in the tube's top that lets every piece reaching it go.
        obj("Mouth", [box((w, 0.3), trigger=True), comp("Unparent")], position=(0, h / 2 - 0.15)),
    ] + groups
    return obj("Tube", [
        comp("Body", bodyType="Kinematic"),
        comp("TubeBehavior", _liquids=[g["name"] for g in groups], _unparent="Mouth"),
    ], children, position=t["position"], rotation=t["angle"], active=False)


# --- the cup ------------------------------------------------------------------------------------

REACTIONS = {
    # name: (foam height, fizz rate, drift radius of the fizz)
    "Rise": (0.45, 18, 0.35),
    "Burst": (0.8, 40, 0.7),
}


FOAM_MATERIAL = "assets/Materials/Foam.json"
FOAM_OVERLAP = 0.2  # of the rising liquid over the body's top, so that the body's own head is covered


def foam(name, w, foam_h, mesh):
    """What rises in a reaction: the liquid (in the body's colour, its material copied over by the
    reaction) and a white head of puffs on it."""
    return [
        obj(name + "Foam", [comp("SkinnedMeshRenderer", **mesh)], position=(0, (foam_h - FOAM_OVERLAP) / 2, -0.01),
            scale=(w - 0.02, foam_h + FOAM_OVERLAP, 1)),
        obj(name + "Head", [comp("SpriteRenderer", color="#CFE3F2", size=vec(w + 0.24, 0.55), sortingOrder=WALLS + 1,
                                 material=FOAM_MATERIAL)], position=(0, foam_h - 0.11, -0.06)),
    ]


def reaction(name, w, liquid_h):
    foam_h, fizz_rate, drift = REACTIONS[name]
    body_w = w + 0.06
    mesh = {"primitive": "Quad", "material": LIQUID_MATERIAL}
    fizz = comp("ParticleEmitter", looping=True, playOnAwake=True, duration=1, rateOverTime=fizz_rate,
                startLifetime=0.7, startSpeed=1.2, startSpeedSpread=0.5, startSize=0.07, startSizeSpread=0.03,
                startColor="#FFFFFFCC", shapeRadius=0.15, shapeAngle=40, gravityModifier=0.1,
                colorOverLifetime=True, endColor="#FFFFFF00", maxParticles=200)
    return obj("Reaction" + name, [
        comp("ReactionStarter"),
        comp("MaterialCopier", mainLiquid=name + "Liquid", reactionLiquid=name + "Foam"),
        comp("ReactionTargetRandomizer", target=name + "Fizz", targetRadius=drift),
        comp("AnimationController", controller="Reaction"),
    ], [
        obj(name + "Liquid", [comp("SkinnedMeshRenderer", **mesh)], position=(0, liquid_h / 2, -0.05),
            scale=(body_w, liquid_h, 1)),
        # The reaction's own clip switches this on and raises it; its path is the clip's.
        obj("ReactionLiquid", [], foam(name, w, foam_h, mesh) + [
            obj(name + "Fizz", [fizz], position=(0, foam_h, -0.02)),
        ], position=(0, liquid_h, -0.05), active=False, id=name + "ReactionLiquid"),
        # Hidden until the cup picks it: a level with several reactions shows only the one it plays.
    ], position=(0, 0, 0), active=False)


def cup(level):
    c = level["cup"]
    w, h = c["inner"]
    wall = 0.1
    liquid_h = h - 0.08  # full: just under the rim
    tint = c["tint"]
    coloured = [g for g in level["groups"] if not g.get("dark")]
    total = sum(g["pieces"] for g in coloured)
    # What a full pour looks like: the pieces' colours weighted by their numbers.
    final = c.get("finalColour") or hex_of(
        [sum(rgba(g["colour"])[i] * g["pieces"] for g in coloured) / total for i in range(4)])
    cup_back, cup_front = glass("cup", "CupGlass", (0, (h - wall) / 2), (w + 2 * wall, h + wall), 0.1, -0.1)
    visuals = [cup_back] + [reaction(name, w, liquid_h) for name in c["reactions"]] + [
        cup_front,
        obj("Bubbles", [comp("ParticleEmitter", looping=True, playOnAwake=True, duration=1, rateOverTime=0,
                             startLifetime=1.1, startSpeed=1.4, startSpeedSpread=0.4, startSize=0.09,
                             startSizeSpread=0.04, startColor="#FFFFFFB0", shapeRadius=w / 2 - 0.25,
                             shapeAngle=6, colorOverLifetime=True, endColor="#FFFFFF00", maxParticles=300)],
            position=(0, 0.25, -0.12)),
        obj("ReactionFX", [comp("ParticleEmitter", looping=False, playOnAwake=True, duration=0.5, rateOverTime=0,
                                burstCount=45, startLifetime=1.3, startSpeed=3.6, startSpeedSpread=1.2,
                                startSize=0.13, startSizeSpread=0.05, startColor="#FFE066",
                                shapeRadius=w / 2 - 0.2, shapeAngle=35, gravityModifier=0.35,
                                colorOverLifetime=True, endColor="#FF8C4200", maxParticles=100)],
            position=(0, h, -0.12), active=False),
    ]
    return obj("Cup", [
        # Counts what falls in, half a metre under the rim.
        box((w - 0.1, h - 0.6), offset=(0, 0.05 + (h - 0.6) / 2), trigger=True),
        comp("CupBehavior", _realFinalColor=final, r=tint[0], g=tint[1], b=tint[2],
             reactions=["Reaction" + name for name in c["reactions"]], bubbleFX="Bubbles",
             reactionStartFX="ReactionFX"),
        comp("PulseBehavior", _object="CupVisual", _duration=0.15, _scalar=0.04),
    ], [
        obj("CupWalls", [comp("EdgeCollider", points=[vec(-w / 2, h), vec(-w / 2, 0), vec(w / 2, 0), vec(w / 2, h)],
                              friction=0.2)]),
        # What the cup shows: shaken by its controller and pulsed, while the walls stay put.
        obj("CupVisual", [comp("AnimationController", controller="Cup")], visuals),
    ], position=c["position"])


# --- the level ----------------------------------------------------------------------------------

def camera(name, position, size, priority):
    return obj(name, [comp("VirtualCamera", priority=priority, orthographicSize=size)],
               position=(position[0], position[1], -10))


def level_scene(level):
    name = level["name"]
    cx, cy = level["cup"]["position"]
    t = level["tube"]
    return {"objects": [
        obj("Level Camera", [comp("Camera", orthographic=True, orthographicSize=5, backgroundColor=level["background"]),
                             comp("CameraBrain", blendTime=1)], [backdrop(level["background"])], position=(0, 0, -10),
            tag="MainCamera"),
        # The pour is seen whole; tapping closes in on the cup; the reaction leaves room for its foam.
        camera("PourCamera", (0, 0), 5, 30),
        camera("TapCamera", (cx, cy + 1.0), 4.0, 20),
        camera("ReactionCamera", (cx, cy + 1.6), 4.4, 10),
    ] + table(cx, cy, level["cup"]["inner"][0]) + [
        obj("TubeStart", position=t["start"]),
        obj("TubePour", position=t["position"]),
        obj("TubeEnd", position=t["end"]),
        tube(level),
        cup(level),
        obj("FingerInput", [comp("FingerDisplacement", rotationFactor=200)]),
        obj("LevelControl", [comp("LevelControl", InitialPoint="TubeStart", ActivePosition="TubePour",
                                  FinalPoint="TubeEnd", mainCamera="Level Camera", firstCamera="PourCamera",
                                  secondCamera="TapCamera", thirdCamera="ReactionCamera",
                                  introTime=t["introTime"], _balanceData="assets/Balance/%s.json" % name,
                                  CupBehavior="Cup", recipient="Tube")]),
    ]}


def balance(level):
    b = level["balance"]
    first, second, third = b["stars"]
    if not 0 <= first <= second <= third <= 1:
        raise SystemExit("%s: the star thresholds must rise within 0..1, got %s" % (level["name"], b["stars"]))
    stage = b["minPerGroup"] * len(level["groups"])
    countable = sum(g["pieces"] for g in level["groups"] if not g.get("dark"))
    if countable < third * stage:
        raise SystemExit("%s: %d pieces cannot reach the third star (%g of %g)" % (level["name"], countable, third,
                                                                               stage))
    return {"type": "BalanceData", "fields": {
        "_minAmoutPerTube": num(b["minPerGroup"]), "_firstStarThreshold": num(first),
        "_secondStarThreshold": num(second), "_thirdStarThreshold": num(third),
        "_tappingDicreaseFactor": num(b["tappingDecrease"])}}


def outputs():
    """Every file this script writes, by path under content/, with its text."""
    spec = json.loads(DESCRIPTIONS.read_text())
    files, scenes = {}, []
    for entry in spec["levels"]:
        level = merge(spec["defaults"], entry)
        files["scenes/%s.json" % level["name"]] = dump(level_scene(level)) + "\n"
        files["assets/Balance/%s.json" % level["name"]] = dump(balance(level)) + "\n"
        scenes.append("scenes/%s.json" % level["name"])
    lst = spec["list"]
    files[lst["file"]] = dump({"levelScenes": scenes, "loop": lst["loop"], "loopBackIndex": lst["loopBackIndex"],
                               "progressOnLose": lst["progressOnLose"]}) + "\n"
    return files


def main(argv):
    files = outputs()
    if "--check" in argv:
        stale = [p for p, text in files.items()
                 if not (CONTENT / p).exists() or (CONTENT / p).read_text() != text]
        for p in stale:
            print("content/%s differs from tools/authoring/levels.json; run tools/authoring/levels.py" % p)
        return 1 if stale else 0
    for p, text in files.items():
        (CONTENT / p).parent.mkdir(parents=True, exist_ok=True)
        (CONTENT / p).write_text(text)
    sys.path.insert(0, str(HERE))
    import main_scene  # the main scene lists the played levels
    main_scene.main()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

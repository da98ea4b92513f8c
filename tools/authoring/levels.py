#!/usr/bin/env python3
"""Writes the played levels from their compact descriptions in content/levels/descriptions.json: one
scene per level (content/scenes/<name>.json), its balance asset (content/assets/Balance/<name>.json),
the colour tables (content/assets/Colors/), the splash and smoke content (splashes.py), the main level
list (content/levels/main.json), the colours drawn (levels/colours.json) and the manifest of all it
wrote (levels/manifest.txt, which fizz validate checks), and then the main scene, which takes the list.

  python3 tools/authoring/levels.py                  # regenerate everything
  python3 tools/authoring/levels.py --check          # exit 1 when a committed file differs
  python3 tools/authoring/levels.py --content DIR    # the descriptions of DIR/levels, written into DIR
  python3 tools/authoring/levels.py --level Level7   # only Level7's scene and balance, and their entries

A file whose bytes would not change is not written (nor its time touched).

The descriptions file:

  {"list": {...}, "colourTables": {"Name": ["#RRGGBB", ...]}, "defaults": {...}, "levels": [{...}, ...]}

A level names only what differs from "defaults"; objects merge key by key, anything else (lists too)
replaces. Levels play in the order listed. Positions are world metres (x right, y up); the cup stands
on the floor line, the tube pours from above it.

  list.file, .loop, .loopBackIndex, .progressOnLose  the level list written, and its loop settings
  list.colourSeed       no longer read: the game draws each group's colour (fizz validate --fix, from
                        the group's table, every colour once before any comes again) the first time
                        the group is generated, and levels/colours.json keeps it from then on
  colourTables.<Name>   a colour table asset content/assets/Colors/<Name>.json (at least one colour)
  colourBlindTables.<Name>  the same table for colour-blind players, colour for colour (one for each
                        colour table, as long as it): the game paints each group with the colour at
                        its colour's place here when the player's colour-blind setting is on
  name                  scene content/scenes/<name>.json and balance content/assets/Balance/<name>.json
  background            the camera's background colour
  table                 the colour table its coloured groups draw from unless a group names its own
  groups                the liquid groups, bottom of the tube first (the last listed pours first):
    .pieces             how many pieces (at least 1)
    .dark               true: a "DarkLiquid" group, dark, never painted, counted by the tube but never
                        by the cup; it smokes ("DarkSmokeFX") where it hits a splash surface
    .table              the group's own colour table
    .colour             a fixed colour instead of a draw; it must be one of the group's table's
  piece.radius, .look   collider radius and sprite size of a piece
  tube.position         where the tube pours, and the point the finger circles
  tube.angle            its turn when it arrives, degrees anticlockwise
  tube.maxTilt          degrees either way from upright the finger can turn it to at most (above 0,
                        below 180, at least its arrival angle); without it the tube turns freely
  tube.inner, .wall     inside width and height, wall thickness
  tube.start, .end      where it slides in from and out to; tube.introTime: seconds of the slide
  cup.position          the cup's inner bottom centre (the stand's top is 0.1 below it)
  cup.inner             inside width (at least 0.9: a narrow cup) and height (at least 1.2)
  cup.tint              the tint weights r, g, b
  cup.finalColour       the colour a full pour is compared with (default: the groups' mean, by pieces)
  cup.reactions         the variants the cup picks one of at random when it reacts: Rise,
                        Burst, Fizz (low foam, much fizz) or Overflow (foam above the rim)
  balance.minPerGroup   pieces per group that make a full cup
  balance.stars         the three star thresholds, fill fractions rising within 0..1
  balance.tappingDecrease  shake lost per frame while tapping
  splash.rim            true: the tops of the cup's walls splash (small splashes)
  splash.stand          the stand under the cup, whose top splashes: height (down to the floor),
                        width (default: the cup's width + 0.8) and x (default: the cup's)
  splash.floor          true: the floor splashes (it lies the stand's height under the stand's top)
  splash.ledges         more splash surfaces, each {"position": [x, y], "width": w} (its top centre)
  camera.pitch          degrees the level's cameras look down, so that flat splashes show
  camera.size, .centre  the pouring view's half height and the point it looks at

The script refuses a level that cannot be played: pieces that reach the tube's mouth, a third star
out of reach, a cup too narrow or too low, a fixed colour from no table, two groups next to each
other in the tube in one colour (they would pour as one), a cup or a tube outside
the pouring view, or a tube too long to stay in it when turned flat (judged on a 9:16 portrait
screen, the narrowest the game is made for).
"""
import argparse
import copy
import hashlib
import json
import math
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

import scenekit
import splashes
from scenekit import comp, dump, hex_of, num, obj, rgba, vec  # noqa: F401 (the level tools take them from here)

HERE = pathlib.Path(__file__).resolve().parent
CONTENT = HERE.parents[1] / "content"
DESCRIPTIONS = CONTENT / "levels" / "descriptions.json"

DARK_COLOUR = "#2B1E36"
LIQUID_MATERIAL = "assets/Materials/CupLiquid.json"
PIECE_MATERIAL = "assets/Materials/LiquidPiece.json"
# A piece's quad against its look: the liquid renderer draws it as a soft field whose surface, for a
# piece on its own, sits halfway out; pieces closer than that merge.
FIELD_SPAN = 2.0

BACKDROP_MATERIAL = "assets/Materials/Backdrop.json"
# The backdrop's colour is worked out at the corners of cells this large: 1/4 of the closest view's
# height (the tap camera's, 8 high) keeps it within 5/255 of the exact curve. Every cell on screen
# costs on a software rasteriser (with cells of 1.0 the backdrop took 15% longer to draw).
BACKDROP_CELL = 2.0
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
    a gradient up from the level's background colour and a glow (Level/Backdrop), worked out at the
    corners of a grid of cells and only taken up by the pixels."""
    return obj("Backdrop", [comp("SpriteRenderer", color=background, size=[48, 16], sortingOrder=BACK,
                                 gridCell=BACKDROP_CELL, material=BACKDROP_MATERIAL)], position=(0, 0, 30))


def table(level, stand):
    """The front of the stand the cup is on (its top is a splash surface, see surfaces()), its edge
    and the cup's shadow."""
    cx, cy = level["cup"]["position"]
    cup_w = level["cup"]["inner"][0]
    top = cy - 0.1
    front = -STAND_DEPTH / 2
    return [
        obj("Table", [sprite(TABLE_COLOUR, (stand["width"], stand["height"]), BACK, radius=0.15)],
            position=(stand["x"], top - stand["height"] / 2, front)),
        obj("TableEdge", [sprite(TABLE_EDGE, (stand["width"], 0.05), BACK + 1, shape="Square")],
            position=(stand["x"], top - 0.025, front - 0.01)),
        obj("CupShadow", [sprite(SHADOW, (cup_w + 0.9, 0.34), BACK + 2, shape="Circle")], position=(cx, top, 0.28)),
    ]


# --- the tube -----------------------------------------------------------------------------------

def pieces_of(level, group, index, first_row, columns, spacing, radius, look):
    """The pieces of one liquid group, in rows from `first_row` up."""
    dark = group.get("dark", False)
    colour = DARK_COLOUR if dark else group["colour"]  # fixed, or the game's draw kept in levels/colours.json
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
        groups.append(obj("Liquid%d" % index, liquid_behaviour(group),
                          children=pieces_of(level, group, index, row, columns, spacing, radius, look),
                          layer="Liquid"))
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


def liquid_behaviour(group):
    """A coloured group is painted from its colour table; a dark one keeps the dark look."""
    if group.get("dark"):
        return []
    return [comp("LiquidBehavior", _colorTable=table_asset(group["table"]))]


def table_asset(name):
    return "assets/Colors/%s.json" % name


# --- the cup ------------------------------------------------------------------------------------

REACTIONS = {
    # name: (foam height, fizz rate, drift radius of the fizz)
    "Rise": (0.45, 18, 0.35),
    "Burst": (0.8, 40, 0.7),
    "Fizz": (0.25, 60, 0.9),
    "Overflow": (1.3, 30, 0.5),
}

MIN_CUP_INNER = (0.9, 1.2)  # narrower leaves the pieces no room; lower leaves the count trigger none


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
    check_cup(level)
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
    rim = cup_rim(level, w, h)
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
    ] + rim + [
        # What the cup shows: shaken by its controller and pulsed, while the walls stay put.
        obj("CupVisual", [comp("AnimationController", controller="Cup")], visuals),
    ], position=c["position"])


def check_cup(level):
    c = level["cup"]
    w, h = c["inner"]
    if w < MIN_CUP_INNER[0] or h < MIN_CUP_INNER[1]:
        raise SystemExit("%s: cup.inner %s is too small; a cup is at least %g wide and %g high inside"
                         % (level["name"], c["inner"], MIN_CUP_INNER[0], MIN_CUP_INNER[1]))
    unknown = [r for r in c["reactions"] if r not in REACTIONS]
    if not c["reactions"] or unknown:
        raise SystemExit("%s: cup.reactions %s: name one or more of %s"
                         % (level["name"], c["reactions"], ", ".join(REACTIONS)))


def cup_rim(level, w, h):
    """The top of each cup wall splashes what lands on it."""
    if not level["splash"]["rim"]:
        return []
    wall = 0.1
    return [splashes.splasher("Rim" + side, (x, h + 0.02), wall + 0.04, splashes.SMALL_SPLASH)
            for side, x in (("Left", -w / 2 - wall / 2), ("Right", w / 2 + wall / 2))]


# --- the surfaces round the cup ---------------------------------------------------------------------

def stand_of(level):
    """The stand under the cup: as wide as the cup and a little more unless the level says."""
    stand = dict(level["splash"]["stand"])
    stand.setdefault("width", level["cup"]["inner"][0] + 0.8)
    stand.setdefault("x", level["cup"]["position"][0])
    cx, half = level["cup"]["position"][0], level["cup"]["inner"][0] / 2 + 0.1
    if cx - half < stand["x"] - stand["width"] / 2 or cx + half > stand["x"] + stand["width"] / 2:
        raise SystemExit("%s: the cup (x %g to %g) is not on its stand (x %g to %g); move splash.stand.x or"
                         " widen it" % (level["name"], cx - half, cx + half, stand["x"] - stand["width"] / 2,
                                        stand["x"] + stand["width"] / 2))
    return stand


STAND_DEPTH = 1.2  # metres from its front edge to its back

def surfaces(level):
    """The stand the cup is on, the floor below it and the level's ledges: all splash what lands on
    them."""
    cx, cy = level["cup"]["position"]
    stand = stand_of(level)
    top = cy - 0.1  # the cup's base rests on it
    floor_y = top - stand["height"]
    sx = stand["x"]
    out = [
        splashes.splasher("StandTop", (sx, top), stand["width"], splashes.SPLASH,
                          look=splashes.flat_look("StandTopLook", stand["width"], STAND_DEPTH,
                                                  splashes.STAND_TOP_COLOUR)),
    ]
    if level["splash"].get("floor", True):
        out.append(splashes.splasher("Floor", (0, floor_y), 80, splashes.SPLASH,
                                     look=splashes.flat_look("FloorLook", 40, 3, splashes.FLOOR_COLOUR, rounded=False)))
    for i, ledge in enumerate(level["splash"].get("ledges", [])):
        if ledge.get("width", 0) <= 0 or len(ledge.get("position", ())) != 2:
            raise SystemExit("%s: splash.ledges[%d] needs a position [x, y] and a width above 0, got %s"
                             % (level["name"], i, ledge))
        out.append(splashes.splasher("Ledge%d" % i, ledge["position"], ledge["width"], splashes.SPLASH,
                                     look=splashes.flat_look("Ledge%dLook" % i, ledge["width"], 0.8,
                                                             splashes.STAND_TOP_COLOUR)))
    return out


# --- the level ----------------------------------------------------------------------------------

CAMERA_DISTANCE = 10


def camera_placement(level, centre):
    """Where a camera looking at `centre` sits: pitched down, so that flat splashes show."""
    pitch = level["camera"]["pitch"]
    a = math.radians(pitch)
    return (centre[0], centre[1] + CAMERA_DISTANCE * math.sin(a), -CAMERA_DISTANCE * math.cos(a)), (pitch, 0, 0)


PORTRAIT = 9 / 16  # width over height of the narrowest screen the levels are made for


def check_view(level):
    """The cup and the tube's pouring place must be in the pouring view, or the player cannot aim."""
    view = level["camera"]
    half_h, half_w = view["size"], view["size"] * PORTRAIT
    x0, y0 = view["centre"]
    cx, cy = level["cup"]["position"]
    w, h = level["cup"]["inner"]
    tx, ty = level["tube"]["position"]
    # The view is pitched: heights shrink by the cosine of the pitch as the camera sees them.
    squeeze = math.cos(math.radians(view["pitch"]))
    for what, (x, y) in (("the cup's left rim", (cx - w / 2 - 0.1, cy + h)),
                         ("the cup's right rim", (cx + w / 2 + 0.1, cy + h)),
                         ("the cup's base", (cx, cy)), ("the tube", (tx, ty))):
        if abs(x - x0) > half_w or abs((y - y0) * squeeze) > half_h:
            raise SystemExit("%s: %s at (%g, %g) is outside the pouring view (centre %s, %g wide, %g high);"
                             " move it or change camera.centre / camera.size"
                             % (level["name"], what, x, y, view["centre"], 2 * half_w, 2 * half_h))


def check_tube_sides(level):
    """A poured tube lies nearly flat: its whole length, not only its pouring place, must stay on a
    portrait screen, or the player loses sight of the tube's bottom while turning it."""
    view = level["camera"]
    half_w = view["size"] * PORTRAIT
    x0 = view["centre"][0]
    tx = level["tube"]["position"][0]
    reach = (level["tube"]["inner"][1] + level["tube"]["wall"]) / 2
    if tx - reach < x0 - half_w or tx + reach > x0 + half_w:
        raise SystemExit("%s: the tube reaches from x %g to %g when turned flat, outside the pouring view"
                         " (x %g to %g); move tube.position or make tube.inner shorter"
                         % (level["name"], tx - reach, tx + reach, x0 - half_w, x0 + half_w))


def camera(level, name, centre, size, priority):
    position, euler = camera_placement(level, centre)
    return obj(name, [comp("VirtualCamera", priority=priority, orthographicSize=size)],
               position=position, euler=euler)


def check_tilt(level):
    t = level["tube"]
    if "maxTilt" not in t:
        return
    if not 0 < t["maxTilt"] < 180 or abs(t["angle"]) > t["maxTilt"]:
        raise SystemExit("%s: tube.maxTilt %s must be above 0, below 180 and at least the tube's angle %g"
                         % (level["name"], t["maxTilt"], t["angle"]))


def level_scene(level):
    name = level["name"]
    cx, cy = level["cup"]["position"]
    t = level["tube"]
    check_tilt(level)
    control = dict(InitialPoint="TubeStart", ActivePosition="TubePour", FinalPoint="TubeEnd",
                   mainCamera="Level Camera", firstCamera="PourCamera", secondCamera="TapCamera",
                   thirdCamera="ReactionCamera", introTime=t["introTime"])
    if "maxTilt" in t:
        control["maxTilt"] = num(t["maxTilt"])
    control.update(_balanceData="assets/Balance/%s.json" % name, CupBehavior="Cup", recipient="Tube")
    stand = stand_of(level)
    view = level["camera"]
    check_view(level)
    check_tube_sides(level)
    main_position, main_euler = camera_placement(level, view["centre"])
    return {"objects": [
        obj("Level Camera", [comp("Camera", orthographic=True, orthographicSize=view["size"],
                                  backgroundColor=level["background"]),
                             comp("CameraBrain", blendTime=1)], [backdrop(level["background"])],
            position=main_position, euler=main_euler, tag="MainCamera"),
        # The pour is seen whole; tapping closes in on the cup; the reaction leaves room for its foam.
        camera(level, "PourCamera", view["centre"], view["size"], 30),
        camera(level, "TapCamera", (cx, cy + 1.0), 4.0, 20),
        camera(level, "ReactionCamera", (cx, cy + 1.6), 4.4, 10),
    ] + table(level, stand) + surfaces(level) + [
        obj("TubeStart", position=t["start"]),
        obj("TubePour", position=t["position"]),
        obj("TubeEnd", position=t["end"]),
        tube(level),
        cup(level),
        obj("FingerInput", [comp("FingerDisplacement", rotationFactor=200)]),
        obj("LevelControl", [comp("LevelControl", **control)]),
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


# --- the levels as described ----------------------------------------------------------------------

SOURCE = "levels/descriptions.json"
COLOURS = "levels/colours.json"    # the colour the game drew for each group, kept from run to run
MANIFEST = "levels/manifest.txt"   # what the generator wrote, for fizz validate to compare


def described_levels(described):
    """Every level with the defaults laid under it, its groups checked, in the list's order."""
    tables = described["colourTables"]
    out, seen = [], {}
    for index, entry in enumerate(described["levels"]):
        level = merge(described["defaults"], entry)
        if level["name"] in seen:
            raise SystemExit("levels[%d]: the name %s is taken by levels[%d]" % (index, level["name"], seen[level["name"]]))
        seen[level["name"]] = index
        if not level.get("groups"):
            raise SystemExit("%s: a level needs at least one liquid group" % level["name"])
        if all(g.get("dark") for g in level["groups"]):
            raise SystemExit("%s: every group is dark; the cup counts only coloured ones" % level["name"])
        for group in level["groups"]:
            if group.get("pieces", 0) < 1:
                raise SystemExit("%s: a group needs at least one piece, got %s" % (level["name"], group))
            if group.get("dark"):
                continue
            group.setdefault("table", level["table"])
            if group["table"] not in tables:
                raise SystemExit("%s: no colour table named %s" % (level["name"], group["table"]))
            # Fixed by hand: it must be the table's, or validation would paint over it.
            if "colour" in group and group["colour"].upper() not in [c.upper() for c in tables[group["table"]]]:
                raise SystemExit("%s: colour %s is not one of colour table %s"
                                 % (level["name"], group["colour"], group["table"]))
            group["drawn"] = "colour" not in group
        out.append(level)
    return out


def drawn_groups(level):
    """The indices of the groups whose colour the game draws from their table (not dark, not fixed)."""
    return [i for i, g in enumerate(level["groups"]) if g.get("drawn")]


def unpainted(colours):
    """A colour that is none of the table's: validation sees the group as not yet painted."""
    taken = {c.upper() for c in colours}
    return next(c for c in ("#%06X" % v for v in range(1 << 24)) if c not in taken)


def paint(levels_, tables, recorded):
    """Gives every drawn group the colour recorded for it while that is still one of its table's; the
    others get a colour of no table, and are returned as (level name, group index) for the game to draw."""
    pending = []
    for level in levels_:
        kept = recorded.get(level["name"]) or []
        for i in drawn_groups(level):
            group = level["groups"][i]
            colour = kept[i] if i < len(kept) else None
            table = tables[group["table"]]
            if isinstance(colour, str) and colour.upper() in [c.upper() for c in table]:
                group["colour"] = colour
            else:
                group["colour"] = unpainted(table)
                pending.append((level["name"], i))
    return pending


def colour_record(levels_):
    return {level["name"]: [level["groups"][i]["colour"] if i in drawn_groups(level) else None
                            for i in range(len(level["groups"]))] for level in levels_}


def read_recorded(path):
    if path is None or not path.exists():
        return {}
    try:
        recorded = json.loads(path.read_text())
    except ValueError as e:
        raise SystemExit("%s: %s; fix it or remove it (the game then draws every colour anew)" % (path, e))
    if not isinstance(recorded, dict) or not all(isinstance(v, list) for v in recorded.values()):
        raise SystemExit("%s: needs {\"LevelName\": [colour or null, ...], ...}" % path)
    return recorded


def level_paths(name):
    return "scenes/%s.json" % name, "assets/Balance/%s.json" % name


def level_files(level):
    scene, balance_asset = level_paths(level["name"])
    return {scene: dump(level_scene(level)) + "\n", balance_asset: dump(balance(level)) + "\n"}


def refuse_neighbours_in_one_colour(level):
    """Two groups next to each other in one colour pour as one: the player sees a group fewer."""
    groups = level["groups"]
    for i in range(len(groups) - 1):
        a, b = groups[i], groups[i + 1]
        if a.get("dark") or b.get("dark") or a["colour"].upper() != b["colour"].upper():
            continue
        raise SystemExit("%s: groups[%d] and groups[%d] lie next to each other in the tube and are both %s; "
                         "give one of them another \"colour\" from its table" % (level["name"], i, i + 1, a["colour"]))


def shared_files(tables, blind):
    files = {}
    for name in blind:
        if name not in tables:
            raise SystemExit("colourBlindTables.%s: there is no colour table %s for it to stand in for" % (name, name))
    for name, colours in tables.items():
        if not colours:
            raise SystemExit("colourTables.%s: a colour table needs at least one colour" % name)
        if len(blind.get(name, [])) != len(colours):
            raise SystemExit("colourBlindTables.%s: %d colours for the %d of colourTables.%s; each colour needs "
                             "its colour-blind one" % (name, len(blind.get(name, [])), len(colours), name))
        files[table_asset(name)] = dump(splashes.colour_table(colours, blind[name])) + "\n"
    files[splashes.SPLASH_MATERIAL] = dump(splashes.splash_material()) + "\n"
    files[splashes.SPLASH] = dump(splashes.splash_template("Splash", 0.75)) + "\n"
    files[splashes.SMALL_SPLASH] = dump(splashes.splash_template("SplashSmall", 0.35)) + "\n"
    files[splashes.SMOKE] = dump(splashes.smoke_resource()) + "\n"
    files[splashes.SPLASH_PICTURE] = splashes.splash_picture()
    return files


def list_file(described, levels_):
    lst = described["list"]
    return {lst["file"]: dump({"levelScenes": ["scenes/%s.json" % level["name"] for level in levels_],
                               "loop": lst["loop"], "loopBackIndex": lst["loopBackIndex"],
                               "progressOnLose": lst["progressOnLose"]}) + "\n"}


# --- the colours the game draws -----------------------------------------------------------------

PAINTED = re.compile(r"^(scenes/[^:]+\.json): 'Tube/Liquid(\d+)' painted (#[0-9A-Fa-f]{6,8}) from ")


def find_fizz(given=None):
    """The game, whose `validate --fix` draws colours: --fizz, $FIZZ, or a build in the repository."""
    if given:
        if not os.access(given, os.X_OK):
            raise SystemExit("--fizz %s: not a program that can be run" % given)
        return given
    candidates = [os.environ["FIZZ"]] if os.environ.get("FIZZ") else []
    repo = HERE.parents[1]
    candidates += [repo / "build" / kind / "app" / "fizz" for kind in ("release", "release-test", "test")]
    return next((str(c) for c in candidates if c and os.access(str(c), os.X_OK)), None)


def draw_with_game(content, files, pending, fizz):
    """The colours of the pending groups as the game draws them: the files are written unpainted into a
    copy of the content folder, and `fizz validate --fix` paints them there."""
    names = ", ".join("%s group %d" % p for p in pending)
    if not fizz:
        raise SystemExit("%s: no colour recorded in %s; the game draws it (fizz validate --fix): build the game "
                         "(make build) or give --fizz PATH" % (names, COLOURS))
    with tempfile.TemporaryDirectory(prefix="fizz-colours-") as folder:
        copy_root = pathlib.Path(folder) / "content"
        shutil.copytree(content, copy_root)
        write_files(copy_root, files)
        run = subprocess.run([fizz, "validate", "--fix", "--content", str(copy_root)], capture_output=True, text=True)
    painted = {}
    for line in run.stdout.splitlines():
        m = PAINTED.match(line)
        if m:
            painted[(m.group(1), int(m.group(2)))] = m.group(3)
    drawn = {}
    for name, index in pending:
        colour = painted.get(("scenes/%s.json" % name, index))
        if colour is None:
            raise SystemExit("%s group %d: %s validate --fix painted no colour for it:\n%s"
                             % (name, index, fizz, run.stderr.strip()[-2000:]))
        drawn[(name, index)] = colour
    return drawn


# --- outputs, the manifest, writing -------------------------------------------------------------

def content_of(descriptions):
    """The content folder the descriptions are in, or None for descriptions kept elsewhere."""
    folder = descriptions.resolve().parent.parent
    return folder if (folder / SOURCE).resolve() == descriptions.resolve() and (folder / "project.json").is_file() \
        else None


def outputs(descriptions=None, fizz=None, only=None, draw=True, colours=None):
    """Every file this script writes, by path under the content folder, with its text (or bytes).
    `only` names one level: then only its files, the colour record and the shared ones. The colours come
    from `colours` (default: the record in the descriptions' content folder); groups without one are
    drawn by the game, or with `draw` False left unpainted."""
    descriptions = pathlib.Path(descriptions or DESCRIPTIONS)
    content = content_of(descriptions)
    described = json.loads(descriptions.read_text())
    tables = described["colourTables"]
    levels_ = described_levels(described)
    if only is not None and only not in [level["name"] for level in levels_]:
        raise SystemExit("--level %s: %s describes no level of that name" % (only, descriptions))
    built = [level for level in levels_ if only in (None, level["name"])]
    recorded = read_recorded(pathlib.Path(colours) if colours else content / COLOURS if content else None)
    pending = paint(built, tables, recorded)
    files = shared_files(tables, described.get("colourBlindTables", {}))
    if pending and draw:
        if content is None:
            raise SystemExit("%s: not in a content folder, so the game cannot draw the colours of %s"
                             % (descriptions, ", ".join("%s group %d" % p for p in pending)))
        unpainted_files = dict(files)
        for level in built:
            if any(p[0] == level["name"] for p in pending):
                unpainted_files.update(level_files(level))
        for (name, index), colour in draw_with_game(content, unpainted_files, pending, find_fizz(fizz)).items():
            next(level for level in built if level["name"] == name)["groups"][index]["colour"] = colour
    undrawn = {name for name, _ in pending} if not draw else set()
    for level in built:
        if level["name"] not in undrawn:  # unpainted groups share one stand-in colour
            refuse_neighbours_in_one_colour(level)
        files.update(level_files(level))
    files.update(list_file(described, levels_))
    record = dict(recorded) if only else {}
    record.update(colour_record(built))
    if only is None or record != recorded:
        files[COLOURS] = dump(record) + "\n"
    return files


def data_of(content):
    return content if isinstance(content, bytes) else content.encode()


def sha256(data):
    return hashlib.sha256(data).hexdigest()


MANIFEST_HEAD = ("# The files tools/authoring/levels.py generated from levels/descriptions.json, each with its\n"
                 "# SHA-256; fizz validate compares the content with it. Edit the descriptions and run the\n"
                 "# generator, not the files it lists.\n")


def manifest_text(source_hash, hashes):
    lines = ["from %s %s" % (source_hash, SOURCE)] + ["file %s %s" % (hashes[p], p) for p in sorted(hashes)]
    return MANIFEST_HEAD + "\n".join(lines) + "\n"


def read_manifest(content):
    """(source hash, {path: hash}) of the manifest there, or (None, {}) without one."""
    path = content / MANIFEST
    if not path.exists():
        return None, {}
    source, hashes = None, {}
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        parts = line.split(" ", 2)
        if len(parts) != 3 or parts[0] not in ("from", "file"):
            raise SystemExit("%s:%d: expected 'from|file SHA256 PATH', got %r" % (path, number, line))
        if parts[0] == "from":
            source = parts[1]
        else:
            hashes[parts[2]] = parts[1]
    return source, hashes


def write_files(content, files):
    """Writes each file whose bytes change and leaves the others alone, their times too; returns the
    paths written."""
    return [rel for rel, text in files.items() if scenekit.write(content / rel, text)]


def generate(content, only=None, fizz=None):
    """Writes the levels (or only the one named) into the content folder, with the manifest's entries
    for what it wrote; returns the paths written."""
    descriptions = content / SOURCE
    source_hash = sha256(descriptions.read_bytes())
    files = outputs(descriptions, fizz=fizz, only=only)
    hashes = {}
    if only is not None:
        old_source, hashes = read_manifest(content)
        mine = set(level_paths(only)) | {COLOURS}
        files = {rel: text for rel, text in files.items() if rel in mine}
    hashes.update({rel: sha256(data_of(text)) for rel, text in files.items()})
    if only is not None:
        # The manifest says it was made from these descriptions only once every file it lists is what
        # they give; until then validate goes on asking for a whole run.
        whole = outputs(descriptions, draw=False)
        whole.update(files)
        current = {rel: sha256(data_of(text)) for rel, text in whole.items()}
        behind = sorted(rel for rel in set(current) | set(hashes) if current.get(rel) != hashes.get(rel))
        if behind:
            print("levels.py: still to regenerate from %s: %s (run tools/authoring/levels.py without --level)"
                  % (SOURCE, ", ".join(behind)), file=sys.stderr)
            source_hash = old_source or "0" * 64
    written = write_files(content, files)
    written += write_files(content, {MANIFEST: manifest_text(source_hash, hashes)})
    return written


def check(content):
    """The files that differ from what the descriptions give (the manifest included); nothing is written
    and no colour is drawn."""
    files = outputs(content / SOURCE, draw=False)
    files[MANIFEST] = manifest_text(sha256((content / SOURCE).read_bytes()),
                                    {rel: sha256(data_of(text)) for rel, text in files.items()})
    return [rel for rel, text in files.items()
            if not (content / rel).is_file() or (content / rel).read_bytes() != data_of(text)]


def main(argv=()):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--content", metavar="DIR", help="the content folder to read the descriptions from and write into "
                                          "(default: the repository's)")
    parser.add_argument("--level", metavar="NAME", help="regenerate only this level's scene and balance, and their manifest entries")
    parser.add_argument("--check", action="store_true", help="write nothing; exit 1 when a file differs")
    parser.add_argument("--fizz", metavar="PATH", help="the game, whose validate --fix draws new colours "
                                       "(default: $FIZZ, then the repository's builds)")
    args = parser.parse_args(list(argv))
    content = pathlib.Path(args.content).resolve() if args.content else CONTENT
    if not (content / SOURCE).is_file():
        raise SystemExit("%s: no level descriptions there" % (content / SOURCE))
    if args.check:
        stale = check(content)
        for rel in stale:
            print("%s differs from %s; run tools/authoring/levels.py" % (content / rel, content / SOURCE))
        return 1 if stale else 0
    generate(content, only=args.level, fizz=args.fizz)
    if args.level is None:
        import main_scene  # the main scene lists the played levels
        main_scene.main(content)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

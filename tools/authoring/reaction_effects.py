#!/usr/bin/env python3
"""Writes the four reaction effects: content/resources/Reaction<Variant>FX.json (the template the
reaction object makes when it reacts) and the animation each plays (content/animations/
Reaction<Variant>FX.controller.json and .clip.json).

  python3 tools/authoring/reaction_effects.py          # rewrite them
  python3 tools/authoring/reaction_effects.py --check  # exit 1 when a committed file differs

Each effect is drawn for a reference cup whose liquid is REF_W wide and REF_TOP high, in the space
of the cup's visuals (x across, y up from the cup's inner bottom); ReactionEffect fits it to the cup
it is in. Parts marked with a tint take the cup's liquid colour, `toWhite` of the way to white.

  Rise      the foam climbs to just under the rim in a row of puffs, bubbles rise through it
  Burst     a pop: droplets thrown up out of the cup fall around it, the foam jumps and sinks back
  Fizz      a low head, a storm of fine bubbles and a spray spitting above the surface
  Overflow  the foam heaps above the rim, spills over it and runs down the front of the glass in drips

The effect is the whole head: the reaction object's own rising liquid and flat head are hidden
while it plays, and its foam stays on the cup until the level goes.
"""
import argparse
import json
import pathlib
import sys

import scenekit

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
REF_W, REF_TOP = 2.36, 2.22   # the liquid of Level1's cup, which the effects are drawn on
WALL_X = 1.25                 # the outside of the glass, at the reference cup
BLOB, BUBBLE = "assets/Materials/Blob.json", "assets/Materials/Bubble.json"
INSIDE, OUTSIDE = 7, 12       # sorting orders: behind the glass front (8), over it
# How far each variant's liquid rises over the full cup's top (the level generator's foam heights):
# the foam sits on it.
RISEN = {"Rise": 0.45, "Burst": 0.8, "Fizz": 0.25, "Overflow": 1.3}


def obj(name, components, children=None, position=(0, 0, 0), active=True):
    return scenekit.obj(name, components, children or (), always_components=True, layer="Default",
                        transform={"position": list(position)}, **scenekit.inactive(active))


def tint(to_white):
    return {"type": "CupTint", "fields": {"toWhite": to_white}}


def blob(name, position, size, to_white, order, material=BLOB, alpha=1.0):
    return obj(name, [{"type": "SpriteRenderer", "fields": {
        "color": [1, 1, 1, alpha], "shape": "Circle", "size": [size, size], "sortingOrder": order,
        "material": material}}, tint(to_white)], position=position)


def emitter(name, position, to_white, order, material=BLOB, **fields):
    f = {"looping": False, "playOnAwake": True, "rateOverTime": 0, "colorOverLifetime": True}
    f.update(fields)
    return obj(name, [{"type": "ParticleEmitter", "fields": f},
                      {"type": "ParticleRenderer", "fields": {"material": material, "sortingOrder": order}},
                      tint(to_white)], position=position)


def bubbles(rate, duration, size=0.08, speed=1.3, lifetime=1.1, radius=0.95):
    return emitter("Bubbles", (0, 0.2, -0.07), 0.8, INSIDE, BUBBLE, duration=duration, rateOverTime=rate,
                   startLifetime=lifetime, startSpeed=speed, startSpeedSpread=0.4, startSize=size,
                   startSizeSpread=size * 0.45, startColor=[1, 1, 1, 0.9], endColor=[1, 1, 1, 0.0],
                   shapeRadius=radius, shapeAngle=8, gravityModifier=-0.05, maxParticles=400)


def droplets(count, speed, spread, size, angle, y=REF_TOP, gravity=1.0, lifetime=1.2, radius=0.8, rate=0,
             duration=0.3):
    return emitter("Droplets", (0, y, -0.16), 0.0, OUTSIDE, BLOB, duration=duration, burstCount=count,
                   rateOverTime=rate, startLifetime=lifetime, startSpeed=speed, startSpeedSpread=spread,
                   startSize=size, startSizeSpread=size * 0.4, startColor=[1, 1, 1, 1], endColor=[1, 1, 1, 0.85],
                   endSizeScale=0.6, shapeRadius=radius, shapeAngle=angle, gravityModifier=gravity, maxParticles=200)


def puff_row(prefix, count, y, size, order, width=REF_W, wobble=0.08, to_white=0.7, z=-0.07):
    """Foam puffs in a row across the liquid, a little uneven."""
    out = []
    for i in range(count):
        x = (i + 0.5) / count * width - width / 2
        dy = wobble * ((i * 37) % 5 - 2) / 2
        s = size * (0.85 + 0.3 * ((i * 53) % 7) / 6)
        out.append(blob("%s%d" % (prefix, i), (round(x, 3), round(y + dy, 3), z), round(s, 3), to_white, order))
    return out


def pop(path, at, peak, end, then=None, settle=None):
    """Scale keys of a puff: nothing, grown to `peak` at `at`, `end` at the last key."""
    keys = [[0, 0], [round(at * 0.4, 3), 0], [round(at, 3), peak]]
    if then is not None:
        keys.append([round(max(then, at + 0.15), 3), settle])
    keys.append([1.6, end])
    return [{"path": path, "component": "Transform", "property": "localScale." + axis, "interpolation": "smooth",
             "keys": keys} for axis in "xy"]


def move(path, prop, keys, interpolation="smooth"):
    return {"path": path, "component": "Transform", "property": "localPosition." + prop,
            "interpolation": interpolation, "keys": keys}


def rise():
    top = REF_TOP + RISEN["Rise"]
    puffs = puff_row("Low", 9, top - 0.28, 0.46, INSIDE, to_white=0.6) + puff_row("Puff", 8, top - 0.02, 0.52, INSIDE)
    curves = []
    for i, p in enumerate(puffs):
        k = (i * 7) % len(puffs) / len(puffs)  # the puffs come up in no order
        curves += pop(p["name"], 0.3 + 0.35 * k, 1.1, 0.85, 0.9, 1.0)
        y0 = p["transform"]["position"][1]
        curves.append(move(p["name"], "y", [[0, y0 - 0.5], [0.45 + 0.35 * k, y0], [1.6, y0 - 0.04]]))
    parts = [bubbles(55, 1.3)] + puffs
    return parts, curves, {"sound": "ReactionRise", "shake": 0.03, "shakeSeconds": 0.5}


def burst():
    puffs = puff_row("Puff", 7, REF_TOP + RISEN["Burst"] - 0.2, 0.66, OUTSIDE, width=REF_W * 1.05, to_white=0.65,
                     z=-0.16)
    curves = []
    for i, p in enumerate(puffs):
        # Thrown up with the pop, the foam falls back and settles as a head on the rim.
        curves += pop(p["name"], 0.12 + 0.015 * i, 1.35, 0.62, 0.7, 0.75)
        y0 = p["transform"]["position"][1]
        curves.append(move(p["name"], "y", [[0, y0 - 0.3], [0.15, y0 + 0.45], [0.7, y0 + 0.1],
                                            [1.5, REF_TOP + 0.12]]))
    parts = [droplets(70, 6.0, 2.2, 0.16, 28, gravity=1.1, lifetime=1.3),
             emitter("Spray", (0, REF_TOP, -0.16), 0.35, OUTSIDE, BLOB, duration=0.2, burstCount=40,
                     startLifetime=0.7, startSpeed=3.5, startSpeedSpread=1.5, startSize=0.07, startSizeSpread=0.03,
                     startColor=[1, 1, 1, 0.95], endColor=[1, 1, 1, 0], shapeRadius=0.9, shapeAngle=70,
                     gravityModifier=0.8, maxParticles=80),
             bubbles(40, 0.8, size=0.1, speed=2.0)] + puffs
    return parts, curves, {"sound": "ReactionBurst", "shake": 0.14, "shakeSeconds": 0.45}


def fizz():
    top = REF_TOP + RISEN["Fizz"]
    puffs = (puff_row("Low", 11, top - 0.2, 0.3, INSIDE, wobble=0.04, to_white=0.65)
             + puff_row("Puff", 10, top - 0.04, 0.3, INSIDE, wobble=0.04, to_white=0.75))
    curves = []
    for i, p in enumerate(puffs):
        curves += pop(p["name"], 0.2 + 0.05 * ((i * 3) % 10), 1.0, 0.9, 1.0, 1.05)
    parts = [bubbles(190, 1.5, size=0.055, speed=2.2, lifetime=0.9),
             emitter("Spray", (0, REF_TOP, -0.16), 0.45, OUTSIDE, BLOB, duration=1.3, rateOverTime=60,
                     startLifetime=0.55, startSpeed=2.6, startSpeedSpread=1.0, startSize=0.05, startSizeSpread=0.02,
                     startColor=[1, 1, 1, 0.95], endColor=[1, 1, 1, 0], shapeRadius=0.9, shapeAngle=22,
                     gravityModifier=0.7, maxParticles=160)] + puffs
    return parts, curves, {"sound": "ReactionFizz", "shake": 0.025, "shakeSeconds": 1.0}


# Drips running down the front of the glass from the foam spilt over its rim, each (x across the
# glass as a share of its half width, length, start, seconds to run, width): uneven, as foam runs.
DRIPS = [(-0.84, 0.95, 0.5, 0.9, 0.13), (-0.56, 0.42, 0.62, 0.55, 0.1), (-0.22, 1.3, 0.55, 1.15, 0.14),
         (0.12, 0.6, 0.7, 0.7, 0.11), (0.43, 1.1, 0.52, 1.0, 0.15), (0.78, 0.7, 0.66, 0.8, 0.12)]
LIP_Y = REF_TOP + 0.04  # the foam lying over the rim, along which the drips start


def overflow():
    top = REF_TOP + RISEN["Overflow"]
    heap = (puff_row("Base", 6, REF_TOP + 0.3, 0.72, OUTSIDE, width=REF_W * 1.16, wobble=0.1, to_white=0.6, z=-0.16)
            + puff_row("Mid", 6, top - 0.55, 0.7, OUTSIDE, width=REF_W * 1.08, wobble=0.12, to_white=0.66, z=-0.161)
            + puff_row("Heap", 5, top - 0.1, 0.74, OUTSIDE, width=REF_W * 0.98, wobble=0.16, to_white=0.72, z=-0.162))
    rim = [blob("Lip%d" % i, (round(sx * (WALL_X - 0.02), 3), REF_TOP + 0.12, -0.17), 0.42, 0.65, OUTSIDE)
           for i, sx in enumerate((-1, 1))]
    # The foam that has spilt lies along the whole rim, over the glass.
    band = obj("Spill", [{"type": "SpriteRenderer", "fields": {
        "color": [1, 1, 1, 1], "shape": "RoundedSquare", "cornerRadius": 0.5, "size": [2 * WALL_X + 0.12, 0.24],
        "sortingOrder": OUTSIDE}}, tint(0.55)], position=(0, LIP_Y, -0.165))
    curves = [{"path": "Spill", "component": "Transform", "property": "localScale.x", "interpolation": "smooth",
               "keys": [[0, 0], [0.3, 0.2], [0.6, 1.0]]},
              {"path": "Spill", "component": "Transform", "property": "localScale.y", "interpolation": "smooth",
               "keys": [[0, 0], [0.3, 0.6], [0.6, 1.0], [1.6, 1.1]]}]
    for i, p in enumerate(heap):
        k = (i * 7) % len(heap) / len(heap)
        curves += pop(p["name"], 0.25 + 0.3 * k, 1.15, 0.95, 0.9, 1.0)
        y0 = p["transform"]["position"][1]
        curves.append(move(p["name"], "y", [[0, y0 - 0.9], [0.4 + 0.3 * k, y0], [1.6, y0 - 0.06]]))
    for p in rim:
        curves += pop(p["name"], 0.45, 1.0, 1.0)
    drips = []
    for i, (share, length, start, seconds, width) in enumerate(DRIPS):
        x = round(share * WALL_X, 3)
        name = "Drip%d" % i
        drips.append(obj(name, [{"type": "SpriteRenderer", "fields": {
            "color": [1, 1, 1, 0.92], "shape": "RoundedSquare", "cornerRadius": 0.5, "size": [width, 1],
            "sortingOrder": OUTSIDE}}, tint(0.5)], position=(x, LIP_Y, -0.164)))
        drips.append(blob(name + "Head", (x, LIP_Y, -0.166), round(width * 1.4, 3), 0.45, OUTSIDE, alpha=0.95))
        end = start + seconds
        # The run hangs from the rim (its centre half its length below) and grows down, slower as it
        # goes; its round end leads.
        curves.append({"path": name, "component": "Transform", "property": "localScale.y",
                       "interpolation": "smooth",
                       "keys": [[0, 0], [start, 0.01], [end, length], [2.2, length * 1.06]]})
        curves.append(move(name, "y", [[0, LIP_Y], [start, LIP_Y], [end, LIP_Y - length / 2],
                                       [2.2, LIP_Y - length * 0.53]]))
        curves.append(move(name + "Head", "y", [[0, LIP_Y], [start, LIP_Y], [end, LIP_Y - length],
                                                [2.2, LIP_Y - length * 1.06]]))
        curves += [{"path": name + "Head", "component": "Transform", "property": "localScale." + a,
                    "keys": [[0, 0], [start, 0.3], [start + 0.15, 1]]} for a in "xy"]
    parts = [bubbles(60, 1.0, size=0.09, speed=1.6)] + drips + [band] + rim + heap + [
        droplets(14, 1.6, 0.6, 0.12, 60, y=REF_TOP + 0.2, gravity=0.9, lifetime=1.0, radius=1.0)]
    return parts, curves, {"sound": "ReactionOverflow", "shake": 0.07, "shakeSeconds": 0.6}


VARIANTS = {"Rise": rise, "Burst": burst, "Fizz": fizz, "Overflow": overflow}


def files():
    out = {}
    for variant, make in VARIANTS.items():
        name = "Reaction%sFX" % variant
        parts, curves, effect = make()
        # The foam stays on the cup while the card is up; the level's unloading takes it.
        fields = {"referenceWidth": REF_W, "referenceHeight": REF_TOP, "volume": 0.85, "lifetime": 0}
        fields.update(effect)
        # The parts in one holder, which the effect stretches to its cup; the clip moves them in it.
        for c in curves:
            c["path"] = "Parts/" + c["path"]
        root = obj(name, [{"type": "ReactionEffect", "fields": fields},
                          {"type": "AnimationController", "fields": {"controller": name}}], [obj("Parts", [], parts)])
        out["resources/%s.json" % name] = {"root": root}
        out["animations/%s.controller.json" % name] = {
            "parameters": [], "defaultState": "Play", "states": [{"name": "Play", "clip": name}], "transitions": []}
        out["animations/%s.clip.json" % name] = {"length": 2.2, "curves": curves}
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare with the files instead of writing them")
    args = parser.parse_args()
    stale = []
    for path, data in files().items():
        text = json.dumps(data, indent=1) + "\n"
        target = CONTENT / path
        if args.check:
            if not target.is_file() or target.read_text() != text:
                stale.append(str(target))
        else:
            scenekit.write(target, text)
    if stale:
        print("reaction_effects: these files differ from what the script writes (run it again):", file=sys.stderr)
        for path in stale:
            print("  " + path, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The content splashes and dark smoke need, for levels.py: the splash templates, their material, the
splash picture, the "DarkSmokeFX" resource, the colour tables, and the splash surfaces of a level
(the floor, the top of the stand the cup is on, the cup's rim). Each function returns plain data;
levels.py writes it.
"""
import math

from scenekit import num, png

SPLASH_MATERIAL = "assets/Materials/Splash.json"
SPLASH = "templates/Splash.json"          # on floors and stands
SMALL_SPLASH = "templates/SplashSmall.json"  # on the cup's rim
SPLASH_PICTURE = "sprites/Splash.png"
SMOKE = "resources/DarkSmokeFX.json"

FLOOR_COLOUR = "#262838"
STAND_TOP_COLOUR = "#34374F"
SPLASH_ORDER_BACK = -3  # surfaces draw under every splash (splashes count up from 1)


def colour_table(colours, colour_blind):
    return {"type": "ColorTable", "fields": {"_colors": list(colours), "_colorBlindColors": list(colour_blind)}}


def splash_material():
    return {"type": "Material", "fields": {"shader": "Sprite", "colors": [{"name": "_Color", "value": "#FFFFFF"}]}}


def splash_template(name, size):
    # The picture lies flat on the surface (turned into the x-z plane); the root turns about the up
    # axis and grows.
    return {"root": {"name": name, "layer": "Default", "components": [{"type": "SplashAnimation"}], "children": [
        {"name": name + "Picture", "layer": "Default", "transform": {"rotation": [90, 0, 0]},
         "components": [{"type": "SpriteRenderer", "fields": {
             "sprite": "Splash", "size": [size, size], "material": SPLASH_MATERIAL}}]}]}}


def smoke_resource():
    puffs = {"type": "ParticleEmitter", "fields": {
        "looping": False, "playOnAwake": True, "duration": 0.2, "rateOverTime": 0, "burstCount": 12,
        "startLifetime": 0.9, "startSpeed": 0.7, "startSpeedSpread": 0.3, "startSize": 0.2,
        "startSizeSpread": 0.05, "startColor": "#5B4E70E0", "shapeRadius": 0.05, "shapeAngle": 35,
        "gravityModifier": -0.04, "colorOverLifetime": True, "endColor": "#3A304A00", "endSizeScale": 2.6,
        "maxParticles": 24}}
    return {"root": {"name": "DarkSmokeFX", "layer": "Default",
                     "components": [puffs, {"type": "ParticleRenderer"}],
                     "children": [{"name": "Puff", "layer": "Default", "components": [
                         {"type": "SpriteRenderer", "fields": {"color": "#4A3F5CC0", "shape": "Circle",
                                                               "size": [0.3, 0.3], "sortingOrder": 6}},
                         {"type": "TurnSpriteToCam"}]}]}}


def splasher(name, top, width, template, transform_z=0, look=None):
    """A splash surface: its object sits at the surface's top, the collider hangs below it."""
    thickness = 0.4
    components = [{"type": "BoxCollider", "fields": {"size": [num(width), thickness], "offset": [0, -thickness / 2],
                                                     "friction": 0.3}},
                  {"type": "LiquidSplasher", "fields": {"splash": template, "mat": SPLASH_MATERIAL}}]
    o = {"name": name, "transform": {"position": [num(top[0]), num(top[1]), num(transform_z)]},
         "components": components}
    if look:
        o["children"] = [look]
    return o


def flat_look(name, width, depth, colour, rounded=True):
    """A surface seen from above: a sprite turned to lie in the x-z plane. `rounded=False` for one
    whose corners are never in view (the floor): a plain quad costs less per pixel."""
    shape = {"shape": "RoundedSquare", "cornerRadius": 0.1} if rounded else {"shape": "Square"}
    return {"name": name, "transform": {"rotation": [90, 0, 0]},
            "components": [{"type": "SpriteRenderer", "fields": dict(color=colour, **shape,
                                                                     size=[num(width), num(depth)],
                                                                     sortingOrder=SPLASH_ORDER_BACK)}]}


# --- the splash picture ---------------------------------------------------------------------------

def splash_picture(size=128):
    """A white splat with a ragged edge and a few drops around it; the material gives its colour."""
    drops = [(0.2, 0.86, 0.07), (1.4, 0.8, 0.05), (2.3, 0.9, 0.06), (3.5, 0.78, 0.045), (4.6, 0.88, 0.055),
             (5.5, 0.83, 0.04)]
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            x = (px + 0.5) / size * 2 - 1
            y = (py + 0.5) / size * 2 - 1
            r = math.hypot(x, y)
            a = math.atan2(y, x)
            edge = 0.6 * (1 + 0.11 * math.sin(5 * a + 0.3) + 0.07 * math.sin(9 * a + 1.7) + 0.04 * math.sin(3 * a + 2.1))
            inside = edge - r
            for angle, dist, rad in drops:
                dx, dy = x - dist * math.cos(angle), y - dist * math.sin(angle)
                inside = max(inside, rad - math.hypot(dx, dy))
            alpha = max(0.0, min(1.0, inside * size / 2 + 0.5))
            # A little lighter toward the rim, as a puddle catches the light.
            shade = 0.86 + 0.14 * min(1.0, r / 0.6)
            v = int(round(255 * shade))
            row += [v, v, v, int(round(255 * alpha))]
        rows.append(row)
    return png(size, size, rows)

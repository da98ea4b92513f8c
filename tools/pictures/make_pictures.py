#!/usr/bin/env python3
"""Draws the game's pictures into content/sprites/ (RGBA PNG), from shapes described here.

Every picture is computed from signed distances to simple shapes, so its edges are smooth at any
size it is made at; nothing is drawn by hand or downloaded. The output depends only on this file:
  python3 tools/pictures/make_pictures.py            # rewrite the pictures
  python3 tools/pictures/make_pictures.py --check    # exit 1 if a committed picture differs
"""
import argparse
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "authoring"))
import scenekit  # noqa: E402

SPRITES = pathlib.Path(__file__).resolve().parents[2] / "content" / "sprites"


# --- shapes ------------------------------------------------------------------------------------

def star_points(outer, inner, points=5):
    """The corners of a star centred on the origin, its first tip straight up (y up)."""
    out = []
    for i in range(points * 2):
        a = math.pi / 2 + i * math.pi / points
        r = outer if i % 2 == 0 else inner
        out.append((r * math.cos(a), r * math.sin(a)))
    return out


def polygon_distance(px, py, poly):
    """Signed distance from a point to a closed polygon: negative inside."""
    best = float("inf")
    inside = False
    n = len(poly)
    for i in range(n):
        ax, ay = poly[i]
        bx, by = poly[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        wx, wy = px - ax, py - ay
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        dx, dy = wx - ex * t, wy - ey * t
        best = min(best, dx * dx + dy * dy)
        if (ay > py) != (by > py) and px < ax + (py - ay) * ex / ey:
            inside = not inside
    d = math.sqrt(best)
    return -d if inside else d


def coverage(d, pixel):
    """How much of a pixel a shape covers, from the signed distance at its centre."""
    return max(0.0, min(1.0, 0.5 - d / pixel))


def smoothstep(a, b, x):
    t = max(0.0, min(1.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def over(top, alpha, bottom):
    """Straight-alpha `top` with coverage `alpha` over straight-alpha `bottom` (r, g, b, a)."""
    a = alpha + bottom[3] * (1 - alpha)
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    rgb = tuple((t * alpha + b * bottom[3] * (1 - alpha)) / a for t, b in zip(top, bottom[:3]))
    return rgb + (a,)


def hexrgb(h):
    return tuple(int(h[i:i + 2], 16) / 255 for i in (1, 3, 5))


# --- pictures ----------------------------------------------------------------------------------

def star(size, filled):
    """A rounded five-pointed star: gold with a glossy top when filled, a dark socket when not."""
    tips = star_points(0.92, 0.43)
    rounding = 0.06
    shape = [(x * (1 - rounding), y * (1 - rounding) - 0.04) for x, y in tips]
    pixel = 2.0 / size
    rows = []
    for j in range(size):
        row = []
        y = 1 - (j + 0.5) * pixel
        for i in range(size):
            x = -1 + (i + 0.5) * pixel
            d = polygon_distance(x, y, shape) - rounding
            c = (0.0, 0.0, 0.0, 0.0)
            if filled:
                # Soft dark halo, then the outline, then the body with its gradient and gloss.
                c = over((0.35, 0.16, 0.0), 0.35 * (1 - smoothstep(0.0, 0.08, d)), c)
                c = over(hexrgb("#D9820B"), coverage(d, pixel), c)
                body = mix(hexrgb("#FFE873"), hexrgb("#FFB21E"), smoothstep(0.7, -0.7, y))
                c = over(body, coverage(d + 0.07, pixel), c)
                gloss = coverage(math.hypot((x + 0.1) / 0.55, (y - 0.42) / 0.3) - 1, pixel / 0.4)
                c = over((1.0, 1.0, 0.93), 0.45 * gloss * coverage(d + 0.12, pixel), c)
            else:
                c = over((1.0, 1.0, 1.0), 0.28 * coverage(d, pixel), c)
                c = over((0.07, 0.06, 0.16), 0.75 * coverage(d + 0.06, pixel), c)
            row.append(c)
        rows.append(row)
    return rows


def capsule_distance(px, py, ax, ay, bx, by, r):
    """Signed distance to the rounded segment from (ax, ay) to (bx, by) of radius r."""
    ex, ey = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey)))
    return math.hypot(px - ax - ex * t, py - ay - ey * t) - r


def picture(width, height, shade):
    """Rows of `shade(x, y, pixel)` over x in [-1, 1] and y from the top, scaled to the width."""
    pixel = 2.0 / width
    rows = []
    for j in range(height):
        y = (height / width) - (j + 0.5) * pixel
        rows.append([shade(-1 + (i + 0.5) * pixel, y, pixel) for i in range(width)])
    return rows


def finger(size):
    """A fingertip pressing down, seen from above: the touch ring at the tip, which sits at the centre
    of the picture's top half (the hint puts its pivot there)."""
    def shade(x, y, pixel):
        c = (0.0, 0.0, 0.0, 0.0)
        tip_y = 0.55
        ring = abs(math.hypot(x, y - tip_y) - 0.36) - 0.035
        c = over((1.0, 1.0, 1.0), 0.8 * coverage(ring, pixel), c)
        body = capsule_distance(x, y, 0.0, tip_y - 0.02, 0.18, -1.2, 0.24)
        c = over((0.1, 0.08, 0.2), 0.5 * (1 - smoothstep(0.0, 0.1, body)), c)
        c = over(hexrgb("#2B2D42"), coverage(body, pixel), c)
        c = over(hexrgb("#FFFFFF"), coverage(body + 0.05, pixel), c)
        nail = math.hypot((x - 0.01) / 0.13, (y - tip_y + 0.1) / 0.16) - 1
        c = over(hexrgb("#F3D7E0"), coverage(nail * 0.13, pixel), c)
        return c
    return picture(size, size * 3 // 2, shade)


def turn_arrow(size):
    """A circle of dashes about the tube with an arrowhead that points clockwise: the way to turn."""
    def shade(x, y, pixel):
        r = math.hypot(x, y)
        a = math.degrees(math.atan2(y, x))
        c = (0.0, 0.0, 0.0, 0.0)
        # The arc runs clockwise from 150 degrees to 20 degrees, as the finger goes.
        along = (150 - a) % 360
        if along <= 130:
            dash = 1 if (along % 16) < 10 else 0
            c = over((1.0, 1.0, 1.0), 0.85 * dash * coverage(abs(r - 0.86) - 0.045, pixel), c)
        # The head at 20 degrees, pointing along the clockwise tangent.
        t = math.radians(20)
        hx, hy = 0.86 * math.cos(t), 0.86 * math.sin(t)
        tx, ty = math.sin(t), -math.cos(t)
        nx, ny = math.cos(t), math.sin(t)
        head = [(hx + tx * 0.2, hy + ty * 0.2), (hx + nx * 0.14, hy + ny * 0.14), (hx - nx * 0.14, hy - ny * 0.14)]
        c = over((1.0, 1.0, 1.0), 0.85 * coverage(polygon_distance(x, y, head), pixel), c)
        return c
    return picture(size, size, shade)


def sparkle(size):
    """A four-pointed glint with a warm glow: a star mark being reached."""
    def shade(x, y, pixel):
        c = (0.0, 0.0, 0.0, 0.0)
        glow = math.hypot(x, y)
        c = over(hexrgb("#FFE873"), 0.55 * (1 - smoothstep(0.0, 0.75, glow)) ** 2, c)
        ax, ay = abs(x), abs(y)
        # Concave rays (an astroid): thin where they reach out, full at the centre.
        d = (math.sqrt(ax) + math.sqrt(ay) - 0.92) * 0.6
        c = over((1.0, 1.0, 0.92), coverage(d, pixel * 1.5), c)
        return c
    return picture(size, size, shade)


def rounded_box_distance(px, py, hx, hy, r):
    """Signed distance to a box of half sizes hx, hy centred on the origin, its corners rounded by r."""
    qx, qy = abs(px) - hx + r, abs(py) - hy + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def confetti(width, height):
    """A paper strip, white to take any colour, a little lighter along one edge as if it curled;
    a transparent pixel all round so that it stays smooth however it turns."""
    def shade(x, y, pixel):
        hx, hy = 1 - 1.5 * pixel, height / width - 1.5 * pixel
        d = rounded_box_distance(x, y, hx, hy, 0.18)
        light = 0.9 + 0.1 * smoothstep(-hy, hy, y)
        return (light, light, light, coverage(d, pixel))
    return picture(width, height, shade)


def speaker_distance(x, y, on):
    """The speaker, with two waves when the sound is on, crossed out when off."""
    body = rounded_box_distance(x + 0.42, y, 0.16, 0.2, 0.05)
    cone = polygon_distance(x, y, [(-0.34, -0.2), (0.02, -0.52), (0.02, 0.52), (-0.34, 0.2)]) - 0.04
    d = min(body, cone)
    if on:
        for radius in (0.3, 0.55):
            ring = abs(math.hypot(x - 0.08, y) - radius) - 0.055
            # Only the arc in front of the cone, its ends rounded.
            if abs(math.atan2(y, x - 0.08)) > 0.85:
                ends = [(0.08 + radius * math.cos(t), radius * math.sin(t)) for t in (0.85, -0.85)]
                ring = min(math.hypot(x - ex, y - ey) for ex, ey in ends) - 0.055
            d = min(d, ring)
    else:
        for sx in (1, -1):
            d = min(d, capsule_distance(x, y, 0.28, -0.22 * sx, 0.72, 0.22 * sx, 0.06))
    return d


def gear_distance(x, y):
    """A cog of eight rounded teeth with a hole."""
    r = math.hypot(x, y)
    teeth = 8
    # The nearest tooth's axis: the point in its frame.
    k = round(math.atan2(y, x) / (2 * math.pi / teeth)) * 2 * math.pi / teeth
    tx = x * math.cos(k) + y * math.sin(k)
    ty = -x * math.sin(k) + y * math.cos(k)
    d = min(r - 0.64, rounded_box_distance(tx - 0.66, ty, 0.2, 0.14, 0.06))
    return max(d, 0.27 - r)


def round_button(size, icon, icon_scale=0.65):
    """A corner button's whole face in one picture (one draw): a dark see-through disc and the white
    icon on it, the icon `icon_scale` of the disc."""
    def shade(x, y, pixel):
        c = over((0.0, 0.0, 0.0), 0.4 * coverage(math.hypot(x, y) - 1 + pixel, pixel), (0.0, 0.0, 0.0, 0.0))
        return over((1.0, 1.0, 1.0), coverage(icon(x / icon_scale, y / icon_scale) * icon_scale, pixel), c)
    return picture(size, size, shade)


PICTURES = {
    "Star": lambda: star(160, True),
    "StarSlot": lambda: star(160, False),
    "StarMark": lambda: star(72, True),
    "StarMarkSlot": lambda: star(72, False),
    "Finger": lambda: finger(96),
    "TurnArrow": lambda: turn_arrow(256),
    "Sparkle": lambda: sparkle(96),
    "Confetti": lambda: confetti(32, 16),
    "SoundOn": lambda: round_button(128, lambda x, y: speaker_distance(x, y, True)),
    "SoundOff": lambda: round_button(128, lambda x, y: speaker_distance(x, y, False)),
    "Gear": lambda: round_button(128, gear_distance),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    stale = []
    SPRITES.mkdir(parents=True, exist_ok=True)
    for name, make in PICTURES.items():
        path = SPRITES / (name + ".png")
        data = scenekit.png_of_floats(make())
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path)
        else:
            scenekit.write(path, data)
    for path in stale:
        print("%s differs from tools/pictures/make_pictures.py; run the script" % path)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())

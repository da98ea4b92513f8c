"""What every authoring script writes content with: scene objects and components, numbers rounded so
that regenerated files stay stable, the JSON layout of the level files, PNG pictures, and the write
that leaves a file alone when its bytes would not change.

Scene objects keep their keys in the order given, so that each script's files keep their layout:
`obj("Name", [comp("SpriteRenderer", ...)], layer="Default", tag="Liquid", position=(x, y, z))`.
"""
import json
import os
import struct
import zlib


def num(x):
    """Rounded to 4 places, and whole numbers written without a point."""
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


def obj(name, components=(), children=(), position=None, rotation=None, scale=None, euler=None,
        always_components=False, **fields):
    """A scene object: its name, then `fields` (layer, tag, active, a written transform...) in the order
    given, then the transform made of position/euler (or a z turn)/scale, its components (left out when
    there are none, unless `always_components`) and its children."""
    o = {"name": name}
    o.update(fields)
    transform = {}
    if position is not None:
        transform["position"] = vec(*position)
    if euler is not None:
        transform["rotation"] = vec(*euler)
    elif rotation:
        transform["rotation"] = vec(0, 0, rotation)
    if scale is not None:
        transform["scale"] = vec(*scale)
    if transform:
        o["transform"] = transform
    if components or always_components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def inactive(active):
    """The field an object switched off carries: pass as `**inactive(active)`."""
    return {} if active else {"active": False}


def comp(kind, **fields):
    return {"type": kind, "fields": fields} if fields else {"type": kind}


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


def write(path, content):
    """Writes text or bytes to `path` only when they differ from what it holds, whole (through a file
    beside it), so that a watching game never reads half a file and reloads only what changed. True
    when it wrote."""
    data = content if isinstance(content, bytes) else content.encode()
    if path.is_file() and path.read_bytes() == data:
        return False
    path.parent.mkdir(parents=True, exist_ok=True)
    part = path.with_name(path.name + ".part")
    part.write_bytes(data)
    os.replace(part, path)
    return True


def png(width, height, rows):
    """8-bit RGBA PNG bytes; `rows` are top row first, each width * 4 byte values. No filters and a
    fixed compression, so that the same picture gives the same bytes."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def png_of_floats(rows):
    """The same from rows of straight-alpha (r, g, b, a) floats in 0..1."""
    height, width = len(rows), len(rows[0])
    return png(width, height, (bytes(max(0, min(255, round(v * 255))) for px in row for v in px) for row in rows))

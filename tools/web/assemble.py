#!/usr/bin/env python3
"""Puts the browser build together in one folder a static host can serve:
  python3 tools/web/assemble.py BUILD_APP_DIR OUT_DIR
BUILD_APP_DIR holds the module emscripten linked (fizz.js, fizz.wasm, fizz.data); OUT_DIR gets them,
the page (app/web/page/), the app icons (drawn here) and the service worker with the list of every
file and a version that changes with them. It prints what a player downloads, compressed as a
static host sends it (gzip), and fails past the download budget.
"""
import gzip
import hashlib
import json
import math
import pathlib
import shutil
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
PAGE = ROOT / "app" / "web" / "page"
MODULE_FILES = ["fizz.js", "fizz.wasm", "fizz.data"]
BUDGET_BYTES = 6 * 1000 * 1000  # the whole download, compressed


def png(width, height, rgba_rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(size):
    """The app's icon: a cup of three coloured drops on the game's night blue, from distances to
    simple shapes, so its edges are smooth at any size (the whole square is filled: maskable)."""
    background = (16, 19, 28)
    drops = [((0.38, 0.42), 0.09, (255, 92, 120)), ((0.55, 0.34), 0.075, (255, 196, 64)),
             ((0.64, 0.47), 0.085, (80, 200, 255))]
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            x, y = (px + 0.5) / size, (py + 0.5) / size
            r, g, b = background
            # The cup: a rounded trapezoid from 0.55 to 0.82 high, white with some blue.
            t = (y - 0.55) / 0.27
            half = 0.21 - 0.05 * t
            inside = max(abs(x - 0.5) - half, abs(y - 0.685) - 0.135)
            cover = min(1.0, max(0.0, 0.5 - inside * size))
            r, g, b = [c + (w - c) * cover for c, w in zip((r, g, b), (235, 242, 255))]
            for (cx, cy), radius, colour in drops:
                d = math.hypot(x - cx, y - cy) - radius
                cover = min(1.0, max(0.0, 0.5 - d * size))
                r, g, b = [c + (w - c) * cover for c, w in zip((r, g, b), colour)]
            row += [int(r + 0.5), int(g + 0.5), int(b + 0.5), 255]
        rows.append(row)
    return png(size, size, rows)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: assemble.py BUILD_APP_DIR OUT_DIR")
    build, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for name in MODULE_FILES:
        if not (build / name).is_file():
            sys.exit(f"assemble: {build / name} is missing: the browser build did not link")
        shutil.copyfile(build / name, out / name)
    for name in ["index.html", "fizz.webmanifest"]:
        shutil.copyfile(PAGE / name, out / name)
    for size in (192, 512):
        target = out / f"icon-{size}.png"
        data = icon(size)
        if not target.is_file() or target.read_bytes() != data:
            target.write_bytes(data)
    files = ["index.html", "fizz.webmanifest", "icon-192.png", "icon-512.png"] + MODULE_FILES
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes())
    worker = (PAGE / "sw.js").read_text()
    worker = worker.replace("__FIZZ_VERSION__", digest.hexdigest()[:16])
    worker = worker.replace("__FIZZ_FILES__", json.dumps(["./"] + files))
    (out / "sw.js").write_text(worker)
    files.append("sw.js")

    total = 0
    for name in files:
        raw = (out / name).read_bytes()
        packed = len(gzip.compress(raw, 9))
        total += packed
        print(f"  {name:18} {len(raw):>10,} bytes, {packed:>10,} gzipped")
    print(f"web: {out} is {total:,} bytes to download (gzip), of a budget of {BUDGET_BYTES:,}")
    if total > BUDGET_BYTES:
        sys.exit(f"assemble: the download is {total:,} bytes, over the budget of {BUDGET_BYTES:,}")


if __name__ == "__main__":
    main()

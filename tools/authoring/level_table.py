#!/usr/bin/env python3
"""Rewrites the table of content/levels/README.md: each level's description in short, beside the game
time the checker measured for it and, when the profiles played, their shares of three stars and losses.

  fizz check-levels -j 4 --players casual,skilled --attempts 20 --json /tmp/check.json
  python3 tools/authoring/level_table.py /tmp/check.json
"""
import json
import pathlib
import sys

import levels

README = levels.CONTENT / "levels" / "README.md"
HEADER = "| level | groups |"  # the measured table's header; its rows run to the end of the file


def row(level, check):
    groups = level["groups"]
    dark = sum(1 for g in groups if g.get("dark"))
    coloured = sum(g["pieces"] for g in groups if not g.get("dark"))
    stage = level["balance"]["minPerGroup"] * len(groups)
    splash = level["splash"]
    surfaces = (["floor"] if splash.get("floor", True) else []) + ["stand %.1f" % splash["stand"]["height"]]
    if splash.get("ledges"):
        surfaces.append("%d ledge%s" % (len(splash["ledges"]), "s" if len(splash["ledges"]) > 1 else ""))
    size = lambda xs: "x".join("%g" % v for v in xs)
    tilt = "%g°" % level["tube"]["maxTilt"] if "maxTilt" in level["tube"] else "free"
    profiles = check.get("profiles", {})
    share = lambda name, key: "%.0f%%" % (100 * (profiles[name]["stars"][3] if key == "three" else profiles[name]["lost"])) \
        if name in profiles else "-"
    return "| %s | %d%s | %s | %s, %g°, %s | %s at (%g, %g) | %s | %s | %.0f%% | %s | %.2f | %.2f | %s | %s | %s |" % (
        level["name"], len(groups) - dark, " +%d dark" % dark if dark else "", level["table"],
        size(level["tube"]["inner"]), level["tube"]["angle"], tilt, size(level["cup"]["inner"]),
        *level["cup"]["position"], "/".join(level["cup"]["reactions"]), ", ".join(surfaces),
        100 * level["balance"]["stars"][2] * stage / coloured, "/".join("%g" % s for s in level["balance"]["stars"]),
        check["aim"]["gameSeconds"], check["spill"]["gameSeconds"], share("casual", "three"), share("casual", "lost"),
        share("skilled", "three"))


def main(argv):
    if len(argv) != 1:
        raise SystemExit(__doc__)
    checked = {entry["scene"]: entry for entry in json.loads(pathlib.Path(argv[0]).read_text())["levels"]}
    described = json.loads(levels.DESCRIPTIONS.read_text())
    rows = []
    for entry in described["levels"]:
        level = levels.merge(described["defaults"], entry)
        if level["name"] not in checked:
            raise SystemExit("%s: not in %s; check the whole list" % (level["name"], argv[0]))
        rows.append(row(level, checked[level["name"]]))
    text = README.read_text()
    if HEADER not in text:
        raise SystemExit("%s: no table headed %r to fill" % (README, HEADER))
    header = text.index(HEADER)
    rows_start = text.index("\n", text.index("\n", header) + 1) + 1  # past the header and its rule
    README.write_text(text[:rows_start] + "\n".join(rows) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Tunes the star thresholds of the played levels to the difficulty curve `fizz check-levels` holds
them to, from what the player profiles do: a loop of descriptions -> generator -> checker, never
hand edits of the figures.

  python3 tools/authoring/tune_levels.py [--fizz build/release-test/app/fizz] [-j 4] [--attempts 20]

1. Measure: every level is played, in a copy of the content, with thresholds no pour reaches (the
   third star needs every coloured piece), so that each attempt pours until its tube is empty and
   shows how many pieces it gets into the cup. The same seeds play the same attempts later.
2. Fit: per level, the third star goes where the casual profile's share of three stars meets its
   target (nearly every attempt in the first levels, falling to about half in the last ten), but never
   above what the aiming player or most of the skilled profile's attempts get; the first star goes
   where casual's share of losses meets its target, rising along the list. The level's stage
   (`minPerGroup`) and fractions are written into content/levels/descriptions.json.
3. Check: the generator writes the levels and the checker plays them as shipped; a level off its
   target by an attempt or two is nudged by a piece and checked again, a few rounds at most.

The level mechanics (cups, tubes, groups, tilt limits) stay as described: they are what makes a level
hard; the thresholds only place its stars.
"""
import argparse
import copy
import json
import math
import pathlib
import shutil
import subprocess
import sys
import tempfile

import levels

CURVE = {  # the checker's rules (app/check/CheckLevels.h CurveRules), and the targets inside them
    "easy": 5, "late": 10,
    "casualEasy": 0.95, "casualAfterEasy": 0.85, "casualLate": 0.45,
    "skilledAtLeast": 0.85,
    "lostFirst": 0.0, "lostLast": 0.18,
}


FIRST_AT_MOST = 0.6  # of the third star's pieces


def write_descriptions(described, path=levels.DESCRIPTIONS):
    """The descriptions in their committed layout: one line per top-level entry of an object, one
    line per key of a level."""
    flat = lambda v: json.dumps(v, separators=(", ", ": "))
    out = ["{"]
    keys = list(described)
    for i, key in enumerate(keys):
        value, comma = described[key], "," if i + 1 < len(keys) else ""
        if key == "levels":
            out.append('  "levels": [')
            for j, level in enumerate(value):
                items = list(level.items())
                lines = ["%s: %s" % (json.dumps(k), flat(v)) for k, v in items]
                text = "    {" + (",\n     ".join(lines)) + "}"
                out.append(text + ("," if j + 1 < len(value) else ""))
            out.append("  ]" + comma)
        elif isinstance(value, dict) and key != "list":
            out.append("  %s: {" % json.dumps(key))
            inner = list(value.items())
            for k, (name, v) in enumerate(inner):
                out.append("    %s: %s%s" % (json.dumps(name), flat(v), "," if k + 1 < len(inner) else ""))
            out.append("  }" + comma)
        else:
            out.append("  %s: %s%s" % (json.dumps(key), flat(value), comma))
    out.append("}")
    path.write_text("\n".join(out) + "\n")


def coloured(level):
    return sum(g["pieces"] for g in level["groups"] if not g.get("dark"))


def merged(described):
    return [levels.merge(described["defaults"], entry) for entry in described["levels"]]


def run_checker(args, content, out_json):
    cmd = [args.fizz, "check-levels", "-j", str(args.jobs), "--players", "casual,skilled",
           "--attempts", str(args.attempts), "--json", str(out_json)]
    if content:
        cmd += ["--content", str(content)]
    code = subprocess.call(cmd, stdout=subprocess.DEVNULL)
    return code, json.loads(pathlib.Path(out_json).read_text())


def measure(args, described, folder):
    """Every level played with a third star no attempt reaches: the pieces each attempt gets in."""
    probe = copy.deepcopy(described)
    for entry, level in zip(probe["levels"], merged(described)):
        n = coloured(level)
        entry["balance"] = dict(entry.get("balance", {}), minPerGroup=n / len(level["groups"]),
                                stars=[0.001, 0.002, 1.0])
    content = folder / "content"
    shutil.copytree(levels.CONTENT, content)
    write_descriptions(probe, content / "levels" / "descriptions.json")
    for rel, text in levels.outputs(content / "levels" / "descriptions.json").items():
        (content / rel).parent.mkdir(parents=True, exist_ok=True)
        (content / rel).write_bytes(text if isinstance(text, bytes) else text.encode())
    _, result = run_checker(args, content, folder / "measure.json")
    return {entry["scene"].split("/")[-1]: entry for entry in result["levels"]}


def targets(index, count):
    """Casual's share of three stars and of losses aimed at for the level at `index`."""
    late_from = max(CURVE["easy"], count - CURVE["late"])
    if index < CURVE["easy"]:
        three = CURVE["casualEasy"]
    elif index >= late_from:
        three = CURVE["casualLate"]
    else:
        t = (index - CURVE["easy"]) / max(1, late_from - CURVE["easy"])
        three = CURVE["casualAfterEasy"] + (CURVE["casualLate"] - CURVE["casualAfterEasy"]) * t
    lost = 0.0 if index < CURVE["easy"] else \
        CURVE["lostFirst"] + (CURVE["lostLast"] - CURVE["lostFirst"]) * (index - CURVE["easy"]) / max(1, count - 1 - CURVE["easy"])
    return three, lost


def threshold_for_share(caught, share):
    """The piece count that round(share * n) of the attempts reach (at least one)."""
    ordered = sorted(caught, reverse=True)
    want = max(1, min(len(ordered), round(share * len(ordered))))
    return ordered[want - 1]


def bounded_first(first, third):
    """The level ends as lost as soon as the cup and what is still in the tube fall short of the first
    star, though pieces on their way down would reach it: kept well under the third, a first star
    is only out of reach when the pour went wrong."""
    return max(1, min(first, round(FIRST_AT_MOST * third), third - 2))


def fit(described, measured):
    """Third and first star in pieces, per level."""
    count = len(described["levels"])
    fitted = {}
    for index, level in enumerate(merged(described)):
        m = measured[level["name"]]
        casual = [c for c in m["profiles"]["casual"]["caught"] if c >= 0]
        skilled = [c for c in m["profiles"]["skilled"]["caught"] if c >= 0]
        three_share, lost_share = targets(index, count)
        third = threshold_for_share(casual, three_share)
        third = min(third, threshold_for_share(skilled, CURVE["skilledAtLeast"]), m["aim"]["caught"])
        ordered = sorted(casual)
        losses = round(lost_share * len(ordered))
        first = ordered[losses] if losses < len(ordered) else ordered[-1]  # `losses` attempts stay under it
        fitted[level["name"]] = [bounded_first(first, third), third]
    return fitted


def apply(described, fitted):
    """Writes the fitted piece counts as each level's stage and star fractions."""
    count = len(described["levels"])
    for index, (entry, level) in enumerate(zip(described["levels"], merged(described))):
        first, third = fitted[level["name"]]
        share = 0.9 + 0.07 * index / max(1, count - 1)  # the third star's share of the stage
        stage = (third - 0.5) / share
        groups = len(level["groups"])
        per_group = round(stage / groups, 2)
        stage = per_group * groups
        second = (first + third) / 2
        stars = [round((first - 0.5) / stage, 4), round((second - 0.5) / stage, 4), round((third - 0.5) / stage, 4)]
        entry["balance"] = dict(entry.get("balance", {}), minPerGroup=per_group, stars=stars)


def nudge(described, fitted, checked):
    """Moves the thresholds of the levels that break a rule, or come within an attempt of one, by a
    piece or two; True when one moved."""
    count = len(described["levels"])
    late_from = max(CURVE["easy"], count - CURVE["late"])
    moved = False
    for index, level in enumerate(merged(described)):
        c = checked[level["name"]]
        casual, skilled = c["profiles"]["casual"], c["profiles"]["skilled"]
        _, lost_share = targets(index, count)
        first, third = fitted[level["name"]]
        step = 1 / casual["attempts"]
        three = casual["stars"][3]
        if not (c["aim"]["won"] and c["aim"]["stars"] == 3) or skilled["stars"][3] < 0.8 + step / 2:
            third -= 2 if skilled["stars"][3] < 0.7 else 1
        elif index < CURVE["easy"] and three < 0.9 + step / 2:
            third -= 2
        elif index >= late_from and three > 0.6 - step / 2:
            third += 1
        elif index >= late_from and three < 0.3 + step / 2:
            third -= 1
        if casual["lost"] > 0.25 - step / 2 or casual["lost"] > lost_share + 2.5 * step:
            first -= 1
        elif casual["lost"] < lost_share - 2.5 * step:
            first += 1
        first = bounded_first(first, third)
        if [first, third] != fitted[level["name"]]:
            fitted[level["name"]] = [first, third]
            moved = True
    return moved


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--fizz", default=str(levels.CONTENT.parent / "build" / "release-test" / "app" / "fizz"))
    parser.add_argument("-j", "--jobs", type=int, default=4)
    parser.add_argument("--attempts", type=int, default=20)
    parser.add_argument("--rounds", type=int, default=6)
    parser.add_argument("--measured", help="a measurement's JSON: read it when it exists, else write it there")
    args = parser.parse_args(argv)
    described = json.loads(levels.DESCRIPTIONS.read_text())
    with tempfile.TemporaryDirectory(prefix="fizz-tune-") as folder:
        saved = pathlib.Path(args.measured) if args.measured else None
        if saved and saved.exists():
            measured = json.loads(saved.read_text())
        else:
            measured = measure(args, described, pathlib.Path(folder))
            if saved:
                saved.write_text(json.dumps(measured))
        fitted = fit(described, measured)
        for round_ in range(args.rounds):
            apply(described, fitted)
            write_descriptions(described)
            levels.main([])
            code, result = run_checker(args, None, pathlib.Path(folder) / "check.json")
            checked = {entry["scene"].split("/")[-1]: entry for entry in result["levels"]}
            failing = [e["scene"] for e in result["levels"] if not e["pass"]]
            print("round %d: %s" % (round_ + 1, "the curve holds" if code == 0 else "%d levels off: %s"
                                    % (len(failing), ", ".join(failing))))
            if code == 0 or not nudge(described, fitted, checked):
                break
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

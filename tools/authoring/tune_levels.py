#!/usr/bin/env python3
"""Tunes the star thresholds of the played levels to the difficulty curve `fizz check-levels` holds
them to, from what the player profiles do: a loop of descriptions -> generator -> checker, never
hand edits of the figures.

  python3 tools/authoring/tune_levels.py [--fizz build/release-test/app/fizz] [-j 4] [--attempts 20]
                                         [--place] [--measured FILE]

0. Place (with --place): every level is played by the aiming player with its cup at each offset
   from the tube the view allows, and the cup goes where a careful pour does about as well as
   anywhere (the middle of the widest such run of offsets); cup.position is written into the
   descriptions. A cup there is filled by watching the stream, not by knowing one angle.
1. Measure: every level is played, in a copy of the content, with thresholds no pour reaches (the
   third star needs every coloured piece), so that each attempt pours until its tube is empty and
   shows how many pieces it gets into the cup. The same seeds play the same attempts later.
2. Fit: per level, the third star goes where the casual profile's share of three stars meets its
   target (nearly every attempt in the first levels, falling to about half in the last ten), but never
   above what most of the skilled profile's attempts get, nor close to what the aiming player gets;
   the first star goes where casual's share of losses meets its target, rising along the list. The
   level's stage (`minPerGroup`) and fractions are written into content/levels/descriptions.json.
3. Check: the generator writes the levels and the checker plays them as shipped; a level off its
   target by an attempt or two is nudged by a piece and checked again, a few rounds at most. Once the
   checker passes, the aiming player plays the whole list in one game (as the played-run test does)
   and a level it misses there gets its third star a piece lower.

The level mechanics (cups, tubes, groups, tilt limits) stay as described unless --place moves the
cups: they are what makes a level hard; the thresholds only place its stars.
"""
import argparse
import copy
import json
import math
import pathlib
import re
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
# In the first levels, where nobody is meant to lose, lower still: a newcomer who circles as the hint
# shows throws a gush out at once, and the level must not be lost while it is in the air.
FIRST_AT_MOST_EASY = 0.4
# The aiming player proves a level can be won with three stars, in a fresh game and in one long run
# through the list, where its pour goes a little differently: the third star stays this far under
# what it got.
AIM_MARGIN, AIM_MARGIN_PIECES = 0.03, 2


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


def run_checker(args, content, out_json, players=True):
    cmd = [args.fizz, "check-levels", "-j", str(args.jobs), "--json", str(out_json)]
    if players:
        cmd += ["--players", "casual,skilled", "--attempts", str(args.attempts)]
    if content:
        cmd += ["--content", str(content)]
    code = subprocess.call(cmd, stdout=subprocess.DEVNULL)
    return code, json.loads(pathlib.Path(out_json).read_text())


def unreachable(entry, level):
    """The level's balance with thresholds no pour reaches: every attempt pours its tube empty."""
    n = coloured(level)
    return dict(entry.get("balance", {}), minPerGroup=n / len(level["groups"]), stars=[0.001, 0.002, 1.0])


def content_copy(described, folder):
    """A copy of the content with these descriptions generated into it, its main scene listing them."""
    content = folder / "content"
    if content.exists():
        shutil.rmtree(content)
    shutil.copytree(levels.CONTENT, content)
    write_descriptions(described, content / "levels" / "descriptions.json")
    for rel, text in levels.outputs(content / "levels" / "descriptions.json").items():
        (content / rel).parent.mkdir(parents=True, exist_ok=True)
        (content / rel).write_bytes(text if isinstance(text, bytes) else text.encode())
    import main_scene
    played = json.loads((content / "levels" / "main.json").read_text())
    (content / "scenes" / "Main.json").write_text(json.dumps(main_scene.main_scene(played), indent=2) + "\n")
    return content


def measure(args, described, folder):
    """Every level played with a third star no attempt reaches: the pieces each attempt gets in."""
    probe = copy.deepcopy(described)
    for entry, level in zip(probe["levels"], merged(described)):
        entry["balance"] = unreachable(entry, level)
    _, result = run_checker(args, content_copy(probe, folder), folder / "measure.json")
    return {entry["scene"].split("/")[-1]: entry for entry in result["levels"]}


# Where a cup may stand from the tube, metres to the right of it: from under the tube's mouth to as
# far as a strong pour throws.
CUP_OFFSETS = [round(1.8 + 0.1 * i, 1) for i in range(14)]
PLATEAU = 0.9  # of the best catch: the offsets a careful pour does about as well at


def place(args, described, folder):
    """Stands each cup where a careful pour lands: every level is played by the aiming player with
    its cup at each offset from the tube that the view allows, and the cup goes to the middle of the
    widest run of offsets where the aim gets nearly as much into it as anywhere. A cup there can be
    filled by watching the stream, not by knowing one angle in advance."""
    probe = copy.deepcopy(described)
    probe["levels"], tried = [], []
    for entry, level in zip(described["levels"], merged(described)):
        for k, offset in enumerate(CUP_OFFSETS):
            variant = copy.deepcopy(entry)
            variant["name"] = "%s_%d" % (level["name"], k)
            variant["cup"] = dict(entry.get("cup", {}),
                                  position=[round(level["tube"]["position"][0] + offset, 2), level["cup"]["position"][1]])
            variant["balance"] = unreachable(entry, level)
            stand = variant.get("splash", {}).get("stand", {})
            if "x" in stand:
                variant["splash"]["stand"] = dict(stand, x=variant["cup"]["position"][0], width=max(stand["width"], 2))
            try:
                levels.check_view(levels.merge(described["defaults"], variant))
            except SystemExit:
                continue
            probe["levels"].append(variant)
            tried.append((level["name"], offset, coloured(level)))
    probe["list"] = dict(probe["list"], loopBackIndex=0)
    _, result = run_checker(args, content_copy(probe, folder), folder / "place.json", players=False)
    caught = {}
    for (name, offset, n), checked in zip(tried, result["levels"]):
        caught.setdefault(name, []).append((offset, checked["aim"]["caught"] / n))
    for entry, level in zip(described["levels"], merged(described)):
        rows = caught[level["name"]]
        best = max(c for _, c in rows)
        runs, run = [], []
        for offset, c in rows:
            if c >= PLATEAU * best:
                run.append(offset)
            else:
                runs, run = runs + [run], []
        runs.append(run)
        widest = max(runs, key=len)
        offset = widest[(len(widest) - 1) // 2]
        x = round(level["tube"]["position"][0] + offset, 2)
        entry["cup"] = dict(entry.get("cup", {}), position=[x, level["cup"]["position"][1]])
        stand = entry.get("splash", {}).get("stand", {})
        if "x" in stand:  # a stand placed by hand still carries the cup
            left = min(stand["x"] - stand["width"] / 2, x - level["cup"]["inner"][0] / 2 - 0.4)
            right = max(stand["x"] + stand["width"] / 2, x + level["cup"]["inner"][0] / 2 + 0.4)
            entry["splash"]["stand"] = dict(stand, x=round((left + right) / 2, 2), width=round(right - left, 2))
        print("%s: cup %g m from the tube (the aim gets %s)" % (level["name"], offset,
              " ".join("%g:%d%%" % (o, round(100 * c)) for o, c in rows)))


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


def bounded_first(first, third, index):
    """The level ends as lost as soon as the cup and what is still in the tube fall short of the first
    star, though pieces on their way down would reach it: kept well under the third, a first star
    is only out of reach when the pour went wrong."""
    most = FIRST_AT_MOST_EASY if index < CURVE["easy"] else FIRST_AT_MOST
    return max(1, min(first, round(most * third), third - 2))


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
        n = coloured(level)
        third = min(third, threshold_for_share(skilled, CURVE["skilledAtLeast"]),
                    m["aim"]["caught"] - max(AIM_MARGIN_PIECES, round(AIM_MARGIN * n)))
        ordered = sorted(casual)
        losses = round(lost_share * len(ordered))
        first = ordered[losses] if losses < len(ordered) else ordered[-1]  # `losses` attempts stay under it
        fitted[level["name"]] = [bounded_first(first, third, index), third]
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
        first = bounded_first(first, third, index)
        if [first, third] != fitted[level["name"]]:
            fitted[level["name"]] = [first, third]
            moved = True
    return moved


def aim_through_the_list(args):
    """The stars the aiming player gets in each level, played one after the other in one game."""
    with tempfile.TemporaryDirectory(prefix="fizz-run-") as data:
        out = subprocess.run([args.fizz, "--headless", "--mute", "--autoplay", "--seed", "1", "--data-dir", data,
                              "--levels", str(len(json.loads(levels.DESCRIPTIONS.read_text())["levels"]))],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
    return [int(m) for m in re.findall(r"Level Completed with (\d) Stars", out)]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--fizz", default=str(levels.CONTENT.parent / "build" / "release-test" / "app" / "fizz"))
    parser.add_argument("-j", "--jobs", type=int, default=4)
    parser.add_argument("--attempts", type=int, default=20)
    parser.add_argument("--rounds", type=int, default=6)
    parser.add_argument("--measured", help="a measurement's JSON: read it when it exists, else write it there")
    parser.add_argument("--place", action="store_true", help="first stand each cup where a careful pour lands")
    args = parser.parse_args(argv)
    described = json.loads(levels.DESCRIPTIONS.read_text())
    with tempfile.TemporaryDirectory(prefix="fizz-tune-") as folder:
        if args.place:
            place(args, described, pathlib.Path(folder))
            write_descriptions(described)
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
            if code == 0:
                # In one game through the whole list, the way the played run goes.
                stars = aim_through_the_list(args)
                short = [level["name"] for level, s in zip(merged(described), stars) if s < 3]
                if not short and len(stars) == len(described["levels"]):
                    break
                print("  the aiming player in one run through the list: fewer than three stars in %s"
                      % ", ".join(short or ["(the run ended early)"]))
                for name in short:
                    fitted[name][1] -= 1
                continue
            if not nudge(described, fitted, checked):
                break
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

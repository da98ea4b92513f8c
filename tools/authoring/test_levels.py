#!/usr/bin/env python3
"""The level generator refuses descriptions that cannot be played, and writes what the features of
a description ask for. Run by ctest; the committed descriptions are the starting point of each case."""
import contextlib
import copy
import io
import json
import os
import pathlib
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import levels  # noqa: E402

BASE = json.loads(levels.DESCRIPTIONS.read_text())


def generate(change):
    d = copy.deepcopy(BASE)
    change(d)
    with tempfile.TemporaryDirectory() as folder:
        f = pathlib.Path(folder) / "descriptions.json"
        f.write_text(json.dumps(d))
        return levels.outputs(f, colours=levels.CONTENT / levels.COLOURS, draw=False)


def level(files, name):
    return json.loads(files["scenes/%s.json" % name])


def find(objects, name):
    for o in objects:
        if o["name"] == name:
            return o
        hit = find(o.get("children", []), name)
        if hit:
            return hit
    return None


def first(d):
    return d["levels"][0]


class Refusals(unittest.TestCase):
    def test_unplayable_levels_are_refused_with_the_level_and_the_key(self):
        cases = [
            ("cup too narrow", lambda d: first(d).update(cup={"inner": [0.8, 2.3]}), "Level1: cup.inner"),
            ("cup too low", lambda d: first(d).update(cup={"inner": [2.0, 1.0]}), "Level1: cup.inner"),
            ("unknown reaction", lambda d: first(d).update(cup={"reactions": ["Boom"]}), "cup.reactions ['Boom']"),
            ("no reaction", lambda d: first(d).update(cup={"reactions": []}), "cup.reactions []"),
            ("cup out of view", lambda d: first(d).update(cup={"position": [3.2, -3.9]}),
             "the cup's right rim at (4.6, "),
            ("tube out of view", lambda d: first(d).update(tube={"position": [0, 7]}), "the tube at (0, 7)"),
            ("tube too long for the view", lambda d: first(d).update(tube={"position": [-2.4, 0.9]}),
             "Level1: the tube reaches from x -3.84 to"),
            ("colour from no table", lambda d: first(d)["groups"][0].update(colour="#123456"),
             "colour #123456 is not one of colour table Bright"),
            ("unknown table", lambda d: first(d)["groups"][0].update(table="Nowhere"), "no colour table named Nowhere"),
            ("empty group", lambda d: first(d)["groups"][0].update(pieces=0), "at least one piece"),
            ("only dark groups", lambda d: first(d).update(groups=[{"dark": True, "pieces": 60}]), "every group is dark"),
            ("no groups", lambda d: first(d).update(groups=[]), "at least one liquid group"),
            ("ledge without width", lambda d: first(d).update(splash={"ledges": [{"position": [-2, -2]}]}),
             "splash.ledges[0]"),
            ("empty table", lambda d: d["colourTables"].update(Bright=[]), "colourTables.Bright"),
            ("tilt limit under the arrival angle", lambda d: first(d).update(tube={"angle": 30, "maxTilt": 20}),
             "Level1: tube.maxTilt 20 must be above 0, below 180 and at least the tube's angle 30"),
            ("cup off its stand", lambda d: first(d).update(cup={"position": [1.7, -3.9], "inner": [2.3, 2.3]},
                                                            splash={"stand": {"height": 0.6, "x": -1.5, "width": 2}}),
             "Level1: the cup (x 0.45 to 2.95) is not on its stand (x -2.5 to -0.5)"),
            ("tilt limit of a full half turn", lambda d: first(d).update(tube={"maxTilt": 180}), "tube.maxTilt 180"),
            ("neighbours in one colour", lambda d: [g.update(colour="#3a86ff") for g in d["levels"][1]["groups"]],
             "Level2: groups[0] and groups[1] lie next to each other in the tube and are both #3a86ff"),
            ("colour-blind table short of a colour", lambda d: d["colourBlindTables"]["Warm"].pop(),
             "colourBlindTables.Warm: 3 colours for the 4 of colourTables.Warm"),
            ("no colour-blind table", lambda d: d["colourBlindTables"].pop("Deep"), "colourBlindTables.Deep: 0 colours"),
            ("colour-blind table of no table", lambda d: d["colourBlindTables"].update(Neon=["#FFFFFF"]),
             "colourBlindTables.Neon: there is no colour table Neon"),
        ]
        for what, change, message in cases:
            with self.subTest(what):
                with self.assertRaises(SystemExit) as raised:
                    generate(change)
                self.assertIn(message, str(raised.exception))


class Features(unittest.TestCase):
    def test_a_tilt_limit_reaches_the_level_control_only_where_described(self):
        files = generate(lambda d: d["levels"][1]["tube"].update(maxTilt=100.5))
        def control(name):
            fields = [c["fields"] for c in find(level(files, name)["objects"], "LevelControl")["components"]]
            return fields[0]
        self.assertEqual(control("Level2")["maxTilt"], 100.5)
        free = next(e["name"] for e in BASE["levels"] if "maxTilt" not in e.get("tube", {}))
        self.assertNotIn("maxTilt", control(free), "a level without a limit turns freely")

    def test_colours_come_from_the_tables_and_a_fixed_colour_stays(self):
        # The last group drawn: pinning it leaves every other group's draw as it was. Pinned to a colour
        # of its table that its neighbour does not have.
        last = BASE["levels"][-1]
        n = len(last["groups"])
        drawn = find(level(generate(lambda d: None), last["name"])["objects"], "G%dP0" % (n - 2))
        neighbour = [c["fields"]["color"].upper() for c in drawn["components"] if c["type"] == "SpriteRenderer"]
        table = BASE["colourTables"][last["groups"][-1].get("table", last.get("table", BASE["defaults"]["table"]))]
        pin = next(c for c in table if [c.upper()] != neighbour).lower()
        files = generate(lambda d: d["levels"][-1]["groups"][-1].update(colour=pin))
        tables = {n: [c.upper() for c in cs] for n, cs in BASE["colourTables"].items()}
        for entry in BASE["levels"]:
            scene = level(files, entry["name"])
            tube = find(scene["objects"], "Tube")
            for group in tube["children"]:
                behaviour = [c for c in group.get("components", []) if c["type"] == "LiquidBehavior"]
                if not group["name"].startswith("Liquid"):
                    continue
                colours = {c["fields"]["color"] for p in group["children"] for c in p["components"]
                           if c["type"] == "SpriteRenderer"}
                self.assertEqual(len(colours), 1, group["name"])
                if not behaviour:  # dark: never painted
                    self.assertEqual(colours, {levels.DARK_COLOUR})
                    continue
                table = behaviour[0]["fields"]["_colorTable"].split("/")[-1][:-5]
                self.assertIn(colours.pop().upper(), tables[table], (entry["name"], group["name"]))
        pinned = find(level(files, last["name"])["objects"], "G%dP0" % (n - 1))
        self.assertEqual([c["fields"]["color"] for c in pinned["components"] if c["type"] == "SpriteRenderer"], [pin])

    def test_splash_surfaces_follow_the_description(self):
        files = generate(lambda d: first(d).update(
            splash={"floor": False, "rim": False, "ledges": [{"position": [-2, -2.5], "width": 1.5}]}))
        objects = level(files, "Level1")["objects"]
        self.assertIsNone(find(objects, "Floor"))
        self.assertIsNone(find(objects, "RimLeft"))
        ledge = find(objects, "Ledge0")
        self.assertEqual(ledge["transform"]["position"], [-2, -2.5, 0])
        self.assertIn("LiquidSplasher", [c["type"] for c in ledge["components"]])
        stand = find(objects, "StandTop")
        cup = find(objects, "Cup")
        self.assertEqual(stand["transform"]["position"][1], round(cup["transform"]["position"][1] - 0.1, 4),
                         "the cup stands on the splashing stand")
        self.assertIsNotNone(find(level(files, "Level2")["objects"], "Floor"), "the default keeps the floor")

    def test_every_reaction_variant_is_written_hidden_for_the_cup_to_pick(self):
        files = generate(lambda d: first(d).update(cup={"reactions": list(levels.REACTIONS), "inner": [1.0, 2.3]}))
        cup = find(level(files, "Level1")["objects"], "Cup")
        behaviour = [c for c in cup["components"] if c["type"] == "CupBehavior"][0]
        self.assertEqual(behaviour["fields"]["reactions"], ["Reaction" + r for r in levels.REACTIONS])
        for name in levels.REACTIONS:
            self.assertIs(find([cup], "Reaction" + name).get("active"), False, name)


class Generator(unittest.TestCase):
    """The command line on a copy of the content folder."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.content = pathlib.Path(self.folder.name) / "content"
        shutil.copytree(levels.CONTENT, self.content)
        self.described = json.loads((self.content / levels.SOURCE).read_text())

    def tearDown(self):
        self.folder.cleanup()

    def describe(self, change):
        change(self.described)
        (self.content / levels.SOURCE).write_text(json.dumps(self.described, indent=2))

    def state(self):
        return {p.relative_to(self.content).as_posix(): (p.read_bytes(), p.stat().st_mtime_ns)
                for p in self.content.rglob("*") if p.is_file()}

    def run_generator(self, *args):
        said = io.StringIO()
        with contextlib.redirect_stderr(said):
            self.assertEqual(levels.main(["--content", str(self.content)] + list(args)), 0)
        return said.getvalue()

    def changed(self, before):
        after = self.state()
        return sorted(p for p in set(before) | set(after) if before.get(p) != after.get(p))

    def source_line(self):
        return next(line for line in (self.content / levels.MANIFEST).read_text().splitlines()
                    if line.startswith("from "))

    def test_a_run_that_changes_nothing_writes_nothing(self):
        before = self.state()
        self.run_generator()
        self.assertEqual(self.changed(before), [], "bytes and times are kept")

    def test_one_level_is_regenerated_without_touching_the_others(self):
        def stars(name, third):
            def change(d):
                next(e for e in d["levels"] if e["name"] == name).setdefault("balance", {})["stars"] = [0.2, 0.4, third]
            return change
        self.describe(stars("Level5", 0.61))
        before = self.state()
        self.run_generator("--level", "Level5")
        self.assertEqual(self.changed(before), ["assets/Balance/Level5.json", levels.MANIFEST])
        self.assertEqual(levels.check(self.content), [], "the only level changed is current, so is the manifest")

        # Two levels changed, one regenerated: the manifest keeps saying it is behind.
        source = self.source_line()
        self.describe(lambda d: (stars("Level5", 0.62)(d), stars("Level6", 0.63)(d)))
        before = self.state()
        said = self.run_generator("--level", "Level5")
        self.assertEqual(self.changed(before), ["assets/Balance/Level5.json", levels.MANIFEST])
        self.assertIn("assets/Balance/Level6.json", said)
        self.assertEqual(self.source_line(), source)
        self.run_generator()
        self.assertEqual(levels.check(self.content), [])

    def test_a_level_the_descriptions_do_not_have_is_refused(self):
        with self.assertRaises(SystemExit) as raised:
            levels.main(["--content", str(self.content), "--level", "Level99"])
        self.assertIn("--level Level99", str(raised.exception))

    def pastel_second_group(self, d):
        """Level2's second group moved to a table its kept colour is not in: the game draws it anew."""
        d["levels"][1]["groups"][1]["table"] = "Pastel"

    @unittest.skipUnless(os.environ.get("FIZZ"), "needs the game ($FIZZ) to draw colours")
    def test_a_group_without_a_kept_colour_gets_the_games_draw_and_keeps_it(self):
        self.describe(self.pastel_second_group)
        before = self.state()
        self.run_generator("--level", "Level2")
        self.assertEqual(self.changed(before), [levels.COLOURS, levels.MANIFEST, "scenes/Level2.json"])
        kept = json.loads((levels.CONTENT / levels.COLOURS).read_text())
        colours = json.loads((self.content / levels.COLOURS).read_text())
        self.assertEqual(colours["Level2"][0], kept["Level2"][0], "the colour still in its table stays")
        self.assertIn(colours["Level2"][1], BASE["colourTables"]["Pastel"])
        self.assertEqual({k: v for k, v in colours.items() if k != "Level2"},
                         {k: v for k, v in kept.items() if k != "Level2"})
        piece = find(json.loads((self.content / "scenes/Level2.json").read_text())["objects"], "G1P0")
        self.assertEqual([c["fields"]["color"] for c in piece["components"] if c["type"] == "SpriteRenderer"],
                         [colours["Level2"][1]])
        before = self.state()
        self.run_generator()
        self.assertEqual(self.changed(before), [], "a drawn colour is kept, not drawn again")

    def test_without_the_game_a_new_colour_is_refused_by_name(self):
        self.describe(self.pastel_second_group)
        before = self.state()
        with self.assertRaises(SystemExit) as raised:
            levels.main(["--content", str(self.content), "--fizz", "/nonexistent/fizz"])
        self.assertIn("/nonexistent/fizz", str(raised.exception))
        self.assertEqual(self.changed(before), [], "nothing is written")

if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The level generator refuses descriptions that cannot be played, and writes what the features of
a description ask for. Run by ctest; the committed descriptions are the starting point of each case."""
import copy
import json
import pathlib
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
        return levels.outputs(f)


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


if __name__ == "__main__":
    unittest.main()

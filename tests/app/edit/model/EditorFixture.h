#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

// A descriptions file laid out as the shipped one is: entries one field a line, small objects on
// one line, a default left in an entry on purpose (Level2's angle), numbers as the tuner wrote them.
inline const std::string kDescriptions = R"({
  "comment": "The played levels.",
  "list": {"file": "levels/main.json", "loop": true, "loopBackIndex": 1},
  "colourTables": {
    "Bright": ["#3A86FF", "#FFBE0B"],
    "Warm": ["#FB5607", "#E63946"]
  },
  "defaults": {
    "background": "#1D1E2C",
    "table": "Bright",
    "piece": {"radius": 0.055, "look": 0.16},
    "tube": {"position": [-1.0, 0.9], "angle": 0, "inner": [0.62, 2.8], "wall": 0.08, "start": [-3.6, 3.8], "end": [3.8, 3.4], "introTime": 1},
    "cup": {"position": [0.2, -3.9], "inner": [2.6, 2.3], "tint": [0.08, 0.08, 0.08], "reactions": ["Rise"]},
    "balance": {"minPerGroup": 40, "stars": [0.35, 0.65, 0.9], "tappingDecrease": 0.0005},
    "splash": {"rim": true, "stand": {"height": 0.6}},
    "camera": {"pitch": 30, "size": 6, "centre": [0, -0.4]}
  },
  "levels": [
    {"name": "Level1",
     "groups": [{"pieces": 80}],
     "tube": {"position": [-0.2, 0.9], "maxTilt": 110},
     "cup": {"position": [1.8, -3.9], "inner": [2.3, 2.3]},
     "balance": {"minPerGroup": 80.56, "stars": [0.3538, 0.6269, 0.9]}},
    {"name": "Level2",
     "groups": [{"pieces": 42}, {"dark": true,  "pieces": 10}],
     "tube": {"inner": [0.74, 2.9], "angle": 0},
     "cup": {"reactions": ["Rise", "Burst"], "position": [1.30, -3.9]},
     "balance": {"minPerGroup": 42.44, "stars": [0.3593, 0.6303, 0.9013]}},
    {"name": "Level3",
     "table": "Warm",
     "groups": [{"pieces": 70}],
     "cup": {"position": [1.7, -3.9]},
     "splash": {"ledges": [{"position": [-2.0, -2.6], "width": 1.2}]},
     "balance": {"minPerGroup": 70, "stars": [0.4, 0.7, 0.9]}}
  ]
}
)";

// The fixture written to a file of its own in a scratch folder, removed with it.
struct DescriptionsFile {
    fizz::test::ScratchDir dir;
    std::filesystem::path path = dir / "descriptions.json";
    DescriptionsFile() { std::ofstream(path) << kDescriptions; }
};

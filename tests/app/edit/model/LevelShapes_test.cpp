#include "app/edit/model/LevelShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "app/edit/model/EditHistory.h"
#include "EditorFixture.h"

namespace {

using Json = LevelDocument::Json;

const LevelShape& Named(const std::vector<LevelShape>& shapes, const std::string& name) {
    const auto it = std::find_if(shapes.begin(), shapes.end(), [&](const LevelShape& s) { return s.name == name; });
    if (it == shapes.end()) throw std::runtime_error("no shape named " + name);
    return *it;
}

// The box round an outline: x0, y0, x1, y1.
std::array<double, 4> Bounds(const LevelShape& s) {
    std::array<double, 4> b{1e9, 1e9, -1e9, -1e9};
    for (auto [x, y] : s.outline) b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b;
}

void ExpectBounds(const LevelShape& s, std::array<double, 4> want) {
    const auto got = Bounds(s);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << s.name << " bound " << i;
}

// Where the generator puts them: Level1's tube at (-0.2, 0.9), its cup at (1.8, -3.9) on the
// default stand (0.6 high, the cup's width + 0.8 wide) and Level3's ledge by its top centre.
TEST(LevelShapes, OutlinesStandWhereTheGeneratorPlacesTheParts) {
    const LevelDocument doc = LevelDocument::FromText(kDescriptions, "descriptions.json");
    const auto shapes = LevelShapes(doc.Merged(0));
    ExpectBounds(Named(shapes, "Tube"), {-0.2 - 0.31 - 0.08, 0.9 - 1.4 - 0.08, -0.2 + 0.31 + 0.08, 0.9 + 1.4});
    ExpectBounds(Named(shapes, "Cup"), {1.8 - 1.15 - 0.1, -4.0, 1.8 + 1.15 + 0.1, -3.9 + 2.3});
    ExpectBounds(Named(shapes, "Stand"), {1.8 - 1.55, -4.6, 1.8 + 1.55, -4.0});
    ExpectBounds(Named(shapes, "Floor"), {-40, -4.6, 40, -4.6});
    const auto third = LevelShapes(doc.Merged(2));
    ExpectBounds(Named(third, "Ledge 1"), {-2.6, -2.7, -1.4, -2.6});
}

// A drag writes only what it moved, through the same edit as the panel's.
TEST(LevelShapes, DragsSetTheirFieldAndTheStandKeepsFollowingTheCupUntilMovedSideways) {
    struct Case {
        const char* what;
        const char* shape;
        double dx, dy;
        const char* path;
        Json entry;  // the level's field after the drag
    };
    const std::vector<Case> cases = {
        {"the cup, to centimetres", "Cup", 0.123, -0.456, "/cup/position", Json::parse("[1.92, -4.36]")},
        {"the stand down: taller, still under the cup", "Stand", 0, -0.3, "/splash/stand", Json::parse(R"({"height": 0.9})")},
        {"the stand sideways: its own x", "Stand", 0.5, 0, "/splash/stand", Json::parse(R"({"x": 2.3})")},
        {"the tube's start point", "Tube start", -1, 0, "/tube/start", Json::parse("[-4.6, 3.8]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDocument doc = LevelDocument::FromText(kDescriptions, "descriptions.json");
        EditHistory history(doc);
        const auto shapes = LevelShapes(doc.Merged(0));
        const LevelShape& shape = Named(shapes, c.shape);
        ASSERT_EQ(shape.path, c.path);
        ASSERT_TRUE(history.Set(0, shape.path, Dragged(shape, c.dx, c.dy)));
        EXPECT_EQ(doc.Level(0)[Json::json_pointer(c.path)], c.entry);
    }
}

}  // namespace

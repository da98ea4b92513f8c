// The cells the composite draws over: every pixel a box reaches is drawn, and the pixels of a cell
// that no box reaches are left out.
#include "liquid/LiquidCells.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Rect;

namespace {

struct Case {
    const char* name;
    std::vector<Rect> boxes;
    float drawnArea;  // of the rectangles given back, which never overlap
};

// Whether pixel (x, y) lies in any of `rects`.
bool Covered(const std::vector<Rect>& rects, float x, float y) {
    for (const Rect& r : rects)
        if (x >= r.XMin() && x < r.XMax() && y >= r.YMin() && y < r.YMax()) return true;
    return false;
}

float Area(const std::vector<Rect>& rects) {
    float a = 0;
    for (const Rect& r : rects) a += r.width * r.height;
    return a;
}

}  // namespace

TEST(LiquidCells, EdgeRectanglesCoverEveryBoxAndLittleBeyond) {
    const std::vector<Case> cases = {
        {"one box", {{3, 5, 10, 6}}, 60},
        // Two boxes in one row of cells, a cell apart: each run is cut to its own box.
        {"two boxes apart in a row", {{0, 0, 6, 6}, {40, 2, 6, 6}}, 72},
        // A box reaching only the corner of a second row: that row keeps only its reached part.
        {"step", {{0, 0, 32, 16}, {0, 16, 5, 3}}, 32 * 16 + 5 * 3},
        // An L: the upper cells are reached to their edges, the lower one only by the upright.
        {"L", {{0, 0, 20, 4}, {0, 4, 4, 20}}, 20 * 16 + 4 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiquidCells cells(16);
        for (const Rect& b : c.boxes) cells.Add(b, false);
        std::vector<Rect> edge, interior;
        cells.Split({}, edge, interior);
        EXPECT_TRUE(interior.empty());
        for (const Rect& b : c.boxes)
            for (float y = b.YMin(); y < b.YMax(); ++y)
                for (float x = b.XMin(); x < b.XMax(); ++x) ASSERT_TRUE(Covered(edge, x + 0.5f, y + 0.5f)) << x << "," << y;
        EXPECT_EQ(Area(edge), c.drawnArea);
    }
}

TEST(LiquidCells, CellsInsideStillLiquidGoToTheInteriorWhole) {
    LiquidCells cells(16);
    cells.Add({0, 0, 48, 48}, false);
    std::vector<Rect> edge, interior;
    // Only the middle cell lies inside still liquid.
    cells.Split([](const Rect& c) { return c.x == 16 && c.y == 16; }, edge, interior);
    ASSERT_EQ(interior.size(), 1u);
    EXPECT_EQ(interior[0].x, 16);
    EXPECT_EQ(interior[0].y, 16);
    EXPECT_EQ(interior[0].width, 16);
    EXPECT_EQ(interior[0].height, 16);
    EXPECT_EQ(Area(edge), 48 * 48 - 16 * 16);
    for (const Rect& e : edge) EXPECT_FALSE(e.x < 32 && e.XMax() > 16 && e.y < 32 && e.YMax() > 16) << "edge over the interior";
}

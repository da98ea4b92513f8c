// Settled liquid lies level: piles of pieces in a container, upright and tilted, and a heap that
// nothing holds, worked out against real colliders.
#include "liquid/LevelSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr float kRadius = 0.16f;  // the levels' field quads are 0.32 m
constexpr float kInner = 0.62f;   // the tube's inside, metres

class LevelSurfaceTest : public ::testing::Test {
protected:
    LevelSurfaceTest() {
        Log::SetConsoleEnabled(false);
        runtime.Install<PhysicsWorld>(PhysicsSettings{});
    }
    ~LevelSurfaceTest() override { Log::SetConsoleEnabled(true); }

    // A tube's inside, `kInner` wide, its floor at the origin, turned by `degrees` about it.
    void Tube(float degrees) {
        const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
        const auto box = [&](const char* name, float x, float y, float w, float h) {
            auto* o = SceneObject::Create(name);
            o->transform().SetPosition({c * x - s * y, s * x + c * y, 0});
            o->transform().SetEulerAngles({0, 0, degrees});
            o->AddComponent<BoxCollider>()->size = {w, h};
        };
        box("Floor", 0, -0.05f, kInner + 0.2f, 0.1f);
        box("Left", -kInner / 2 - 0.05f, 1.5f, 0.1f, 3.2f);
        box("Right", kInner / 2 + 0.05f, 1.5f, 0.1f, 3.2f);
        turn = {c, s};
    }
    // Rows of pieces in the tube's own frame, as the levels lay them (5 across, 0.116 apart),
    // `rows` full and then `extra` pieces from the left in one more.
    void Pile(int rows, int extra, float rest = 1) {
        for (int r = 0; r <= rows; ++r)
            for (int i = 0; i < (r < rows ? 5 : extra); ++i) {
                const float x = -0.24f + 0.12f * static_cast<float>(i) + (r % 2 ? 0.004f : -0.004f);
                const float y = 0.061f + 0.116f * static_cast<float>(r);
                LiquidPiece p;
                p.id = static_cast<std::int64_t>(pieces.size());
                p.centre = {turn.x * x - turn.y * y, turn.y * x + turn.x * y, 0};
                p.radius = kRadius;
                p.strength = 0.25f;
                p.rest = rest;
                p.colour = OkLab::FromSrgb({0.2f, 0.5f, 1, 1});
                pieces.push_back(p);
            }
    }
    std::vector<LevelSurface::Body> Level(std::uint32_t walls = 1) {
        return LevelSurface().Level(pieces, {0.14f, 0.35f, 0.03f, walls});
    }
    // Where a wall of the tube is at height y (-1 the left one's inside, 1 the right one's).
    float WallAt(float y, float side) const {
        // The wall's inside is the line x' = side * kInner / 2 in the tube's frame.
        const float xp = side * kInner / 2;
        // world = (c x' - s y', s x' + c y'): solve for y' given world y, then world x.
        const float yp = (y - turn.y * xp) / turn.x;
        return turn.x * xp - turn.y * yp;
    }

    Runtime runtime;
    Vector2 turn{1, 0};
    std::vector<LiquidPiece> pieces;
};

TEST_F(LevelSurfaceTest, AnUprightPileWithARaggedTopFillsTheTubeToOneLevel) {
    Tube(0);
    Pile(8, 2);  // the top row two pieces short: its top is a step
    const std::vector<LevelSurface::Body> bodies = Level();
    ASSERT_EQ(bodies.size(), 1u);
    const LevelSurface::Body& body = bodies.front();
    EXPECT_EQ(body.pieces.size(), pieces.size());
    EXPECT_FLOAT_EQ(body.weight, 1);
    // Above the full rows' top by the short row's liquid spread over the width (2 pieces of 5: a
    // little under half its height), well below its own top.
    const float fullTop = 0.061f + 0.116f * 7 + 0.08f, rowTop = fullTop + 0.116f;
    EXPECT_GT(body.level, fullTop + 0.25f * (rowTop - fullTop));
    EXPECT_LT(body.level, fullTop + 0.5f * (rowTop - fullTop));
    // Up to the level the patch reaches both walls, at every height.
    ASSERT_FALSE(body.bands.empty());
    EXPECT_GE(body.bands.back().y[1], body.level);
    for (const LevelSurface::Band& b : body.bands) {
        if (b.y[0] < 0.15f) continue;  // the pile's rounded bottom keeps off the glass's corners
        EXPECT_TRUE(b.wallLeft && b.wallRight) << "band at " << b.y[0];
        EXPECT_NEAR(b.left[0], -kInner / 2, 0.005f);
        EXPECT_NEAR(b.right[1], kInner / 2, 0.005f);
    }
    // Every piece of the short row stands above the level and is cut off below it; the pieces deep
    // inside give their field to the patch.
    int cut = 0, given = 0;
    for (const LiquidPiece& p : pieces) {
        if (p.centre.y > body.level) {
            EXPECT_LT(p.level + 0.5f / p.sharpness, body.level) << p.centre.y;
        }
        cut += p.cut > 0;
        given += p.strength == 0;
    }
    EXPECT_GT(given, 10);
    EXPECT_GT(cut, 10);
}

TEST_F(LevelSurfaceTest, ATiltedPileLevelsAcrossTheTubeToTheWallItDoesNotReach) {
    // Turned 30 degrees, the rows lie across the tube: their tops slope with it, higher on the left.
    Tube(-30);
    Pile(6, 5);
    const std::vector<LevelSurface::Body> bodies = Level();
    ASSERT_EQ(bodies.size(), 1u);
    const LevelSurface::Body& body = bodies.front();
    float highest = -1e9f, lowest = 1e9f;  // the pile's top row's pieces
    for (int i = static_cast<int>(pieces.size()) - 5; i < static_cast<int>(pieces.size()); ++i) {
        highest = std::max(highest, pieces[static_cast<std::size_t>(i)].centre.y);
        lowest = std::min(lowest, pieces[static_cast<std::size_t>(i)].centre.y);
    }
    EXPECT_GT(body.level, lowest);
    EXPECT_LT(body.level, highest);
    // The band just under the level spans the tube wall to wall: on the low side the patch runs
    // past the pile's sloping top up to where the wall meets the level.
    const LevelSurface::Band* under = nullptr;
    for (const LevelSurface::Band& b : body.bands)
        if (b.y[1] <= body.level) under = &b;
    ASSERT_NE(under, nullptr);
    EXPECT_TRUE(under->wallLeft && under->wallRight);
    EXPECT_NEAR(under->left[1], WallAt(under->y[1], -1), 0.01f);
    EXPECT_NEAR(under->right[1], WallAt(under->y[1], 1), 0.01f);
}

TEST_F(LevelSurfaceTest, AHeapNothingHoldsStopsInsideItsOwnEdgeAndAMovingPileHasNoLevel) {
    Tube(0);
    Pile(4, 3);
    // Without walls (no layer holds liquid) the patch stays inside the pile's outer pieces.
    const std::vector<LevelSurface::Body> free = Level(0);
    ASSERT_EQ(free.size(), 1u);
    for (const LevelSurface::Band& b : free.front().bands) {
        EXPECT_FALSE(b.wallLeft || b.wallRight);
        EXPECT_GT(b.left[0], -0.24f - 0.08f);
        EXPECT_LT(b.right[0], 0.24f + 0.08f);
    }
    // Pieces still moving make no body; a few settled ones neither.
    pieces.clear();
    Pile(4, 0, 0.2f);
    EXPECT_TRUE(Level().empty());
    pieces.resize(LevelSurface::kMinPieces - 1);
    for (LiquidPiece& p : pieces) p.rest = 1;
    EXPECT_TRUE(Level().empty());
}

}  // namespace

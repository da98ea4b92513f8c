/*
 * Checks how the physics section of a project file becomes a collision matrix, a raycast layer
 * mask and world bounds. The local Parse wraps a section in a minimal project document and reads
 * it against a fixed table of layer names, with errors returned as strings in the caller's list.
 * One test reads a full section and then a missing one; the other feeds one fault at a time and
 * compares the result with default settings.
 */
#include "engine/physics/PhysicsSettings.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The gap between 2 and 5 matters: a layer's number is its index in this table, not its place
// among the named ones.
std::array<std::string, PhysicsSettings::kLayers> Names() {
    std::array<std::string, PhysicsSettings::kLayers> names;
    names[0] = "Default";
    names[1] = "UI";
    names[2] = "Liquid";
    names[5] = "Walls";
    return names;
}

PhysicsSettings Parse(const std::string& physics, std::vector<std::string>& errors) {
    // The section is pasted in as it stands, so it must be a complete JSON value.
    return PhysicsSettings::Parse(R"({"tags": [], "layers": [], "physics": )" + physics + "}", Names(),
                                  errors);
}

}  // namespace

TEST(PhysicsSettingsReading, TheMatrixRaycastLayersAndBoundsComeFromTheProjectFile) {
    std::vector<std::string> errors;
    const auto s = Parse(R"({
        "collisions": {"UI": [], "Liquid": ["Liquid", "Walls"]},
        "raycastLayers": ["Default", "Walls"],
        "worldBounds": [[-10, -20], [30, 40]]})",
                         errors);
    // The message is evaluated only when the check fails, and then the list has a first element.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(s.Collide(1, 0));
    EXPECT_FALSE(s.Collide(1, 1));
    EXPECT_FALSE(s.Collide(0, 1)) << "both ways";
    EXPECT_TRUE(s.Collide(2, 2));
    // A pair collides only if both sides allow it. Walls lists nothing and so allows all, and
    // Liquid lists Walls, so 5 and 2 collide; Default also allows all, but Liquid does not list
    // it, so 2 and 0 do not.
    EXPECT_TRUE(s.Collide(5, 2));
    EXPECT_FALSE(s.Collide(2, 0)) << "Liquid lists no Default";
    EXPECT_TRUE(s.Collide(0, 5)) << "layers not listed collide with all that allow it";
    EXPECT_TRUE(s.Collide(7, 7));
    EXPECT_EQ(s.raycastLayers, (1u << 0) | (1u << 5));
    EXPECT_EQ(s.worldMin, Vector2(-10, -20));
    EXPECT_EQ(s.worldMax, Vector2(30, 40));

    const auto none = PhysicsSettings::Parse(R"({"tags": [], "layers": []})", Names(), errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(none.Collide(1, 1)) << "no section: everything collides";
    EXPECT_EQ(none.raycastLayers, 0xffffffffu);
}

// Each faulty entry is named, and the value it would have changed keeps its default.
TEST(PhysicsSettingsReading, FaultyEntriesAreNamedAndChangeNothing) {
    struct Case {
        const char* physics;
        const char* error;
    } cases[] = {
        {R"([])", "project.json: physics: expected an object"},
        {R"({"gravity": [0, -1]})", "project.json: physics: unknown key 'gravity'"},
        {R"({"collisions": []})",
         "project.json: physics.collisions: expected an object of layer name: [layer names]"},
        {R"({"collisions": {"Water": []}})",
         "project.json: physics.collisions.Water: no layer is named \"Water\""},
        {R"({"collisions": {"UI": ["Default", "Lava"]}})",
         "project.json: physics.collisions.UI[1]: no layer is named \"Lava\""},
        {R"({"collisions": {"UI": "Default"}})",
         "project.json: physics.collisions.UI: expected an array of layer names"},
        {R"({"raycastLayers": [3]})", "project.json: physics.raycastLayers[0]: expected a layer name"},
        {R"({"worldBounds": [[0, 0]]})",
         "project.json: physics.worldBounds: expected [[minX, minY], [maxX, maxY]]"},
        {R"({"worldBounds": [[0, 0], [1, "a"]]})", "project.json: physics.worldBounds[1]: expected [x, y]"},
        {R"({"worldBounds": [[5, 0], [1, 1]]})",
         "project.json: physics.worldBounds: the minimum corner must lie below and left of the maximum"},
    };
    const PhysicsSettings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.physics);
        std::vector<std::string> errors;
        const auto s = Parse(c.physics, errors);
        // Stops the test before the next line can read from an empty list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.error);
        // In the case with "Default" and "Lava" the first name is valid, yet the matrix must still
        // equal the default: a list with one bad name is not applied in part.
        EXPECT_EQ(s.collisions, defaults.collisions);
        EXPECT_EQ(s.raycastLayers, defaults.raycastLayers);
        EXPECT_EQ(s.worldMin, defaults.worldMin);
        EXPECT_EQ(s.worldMax, defaults.worldMax);
    }
}

#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

// The project's physics settings: which layers collide, which layers ray casts see by default,
// and how far the world reaches. Authored in the "physics" section of content/project.json:
//
//   "physics": {
//     "collisions": { "UI": [], "Liquid": ["Default", "Liquid"] },
//     "raycastLayers": ["Default", "Liquid"],
//     "worldBounds": [[-500, -500], [500, 500]]
//   }
//
// A layer listed under "collisions" collides only with the layers in its list; a layer not
// listed collides with every layer. Two layers collide when neither forbids it.
struct PhysicsSettings {
    static constexpr int kLayers = 32;

    // Bit b of collisions[a]: layers a and b collide. Kept symmetric.
    std::array<std::uint32_t, kLayers> collisions;
    std::uint32_t raycastLayers = 0xffffffffu;
    Vector2 worldMin{-1000, -1000}, worldMax{1000, 1000};  // m

    PhysicsSettings() { collisions.fill(0xffffffffu); }

    bool Collide(int a, int b) const;
    void SetCollide(int a, int b, bool collide);

    // The "physics" section of a project.json text. Problems go to `errors` (naming the file,
    // the key and the value at fault) and leave the defaults in place; `layerNames` are layers 0-31.
    static PhysicsSettings Parse(std::string_view projectJson,
                                 const std::array<std::string, kLayers>& layerNames,
                                 std::vector<std::string>& errors);
    // The content root's project.json, with the layer names of engine::Layers; errors are logged.
    static PhysicsSettings FromProject();
    // The same, read once per content root and kept in its cache; errors are left to the project's
    // own check (engine::ProjectProblems, fizz validate).
    static const PhysicsSettings& Project();
};

}  // namespace engine

#pragma once
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "liquid/OkLab.h"

namespace engine {
class Material;
}

// One liquid piece as the liquid renderer draws it this frame.
struct LiquidPiece {
    static constexpr float kNoLevel = 1e9f;

    std::int64_t id = 0;        // its renderer's

    engine::Vector3 centre;     // world metres
    float radius = 0;           // of its field: half its sprite's quad, metres
    float strength = 0;         // the field at its middle
    engine::Vector2 velocity;   // m/s, relative to what carries it
    float rest = 0;             // 0 moving, 1 settled
    OkLab colour;
    engine::Material* material = nullptr;  // its field's
    // A settled liquid's level: above `level` (world y) the field is cut off within 0.5 /
    // `sharpness` metres, by `cut` (0 not at all, 1 fully).
    float level = kNoLevel, sharpness = 0, cut = 0;
    int body = -1;  // the settled body it lies in (LevelSurface), or none
};

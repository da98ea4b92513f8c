#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/math/Vector2.h"

namespace engine {
class Renderer;
}

// How each liquid piece moves, followed from one drawing to the next: its velocity relative to
// what carries it (the tube it lies in), and how settled it is. The fields stretch along the
// velocity; settled liquid is drawn with a level surface.
class LiquidMotion {
public:
    struct State {
        engine::Vector2 velocity;  // m/s
        float rest = 0;            // 0 moving, 1 settled
    };
    // Below this speed a piece counts as lying still, m/s.
    static constexpr float kRestSpeed = 0.5f;

    // The piece `renderer` draws, now at `position` (world metres), `dt` game seconds after the
    // frame before (frame `frame`). A body's own velocity when it has one, else how far it moved.
    State Follow(const engine::Renderer& renderer, engine::Vector2 position, float dt, std::int64_t frame);
    // Forgets the pieces not followed since `frame` (destroyed, or out of view).
    void Forget(std::int64_t frame);
    std::size_t Followed() const { return entries_.size(); }

private:
    struct Entry {
        engine::Vector2 position, velocity;
        float rest = 0;
        std::int64_t frame = 0;
    };
    std::unordered_map<std::int64_t, Entry> entries_;  // by the renderer's instance id
};

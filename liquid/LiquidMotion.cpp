#include "liquid/LiquidMotion.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {
// How fast a piece's rest follows its speed, game seconds: it settles slowly, so that the level
// surface forms as the pile stops, and wakes at once, so that a pour shows as it starts.
constexpr float kSettleTime = 0.25f, kWakeTime = 0.05f;
// Faster than anything falls in a level, m/s: a piece that moved this fast was moved, not carried.
constexpr float kJumpSpeed = 25;
constexpr float kFrameTime = 1.0f / 60;
}  // namespace

LiquidMotion::State LiquidMotion::Follow(const Renderer& renderer, Vector2 position, float dt, std::int64_t frame) {
    const auto [it, added] = entries_.try_emplace(renderer.InstanceId());
    Entry& e = it->second;
    // Drawn again with no game time gone (a still frame drawn over, or time stopped) yet moved: by
    // a frame's worth.
    if (!(dt > 0)) dt = kFrameTime;
    // A body says how it moves, relative to a body that carries it; a piece without one moved by
    // as much as it did since it was last drawn. Drawn again in the same frame, where it was,
    // it keeps what it had.
    const bool moved = added || frame != e.frame || position.x != e.position.x || position.y != e.position.y;
    if (const Body* body = renderer.sceneObject().GetComponent<Body>(); body && body->IsActiveAndEnabled())
        e.velocity = body->Velocity();
    else if (!added && moved && dt > 0) {
        e.velocity = (position - e.position) / dt;
        if (e.velocity.SqrMagnitude() > kJumpSpeed * kJumpSpeed) e.velocity = {};  // put somewhere else
    }
    const float target = e.velocity.Magnitude() < kRestSpeed ? 1.0f : 0.0f;
    if (added)
        e.rest = target;
    else if (moved && dt > 0)
        e.rest += (target - e.rest) * std::min(1.0f, dt / (target > e.rest ? kSettleTime : kWakeTime));
    // Settled, or moving: exactly so once near enough, so that a still pile stays the same.
    if (e.rest > 0.99f) e.rest = 1;
    if (e.rest < 0.01f) e.rest = 0;
    e.position = position;
    e.frame = frame;
    return {e.velocity, e.rest};
}

void LiquidMotion::Forget(std::int64_t frame) {
    std::erase_if(entries_, [frame](const auto& e) { return e.second.frame < frame; });
}

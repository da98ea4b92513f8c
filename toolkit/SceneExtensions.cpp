// The layer, pointer, view and hierarchy helpers of Tovani::Extensions::Extension.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "engine/debug/DebugLines.h"
#include "engine/input/Input.h"
#include "engine/physics/Body.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "engine/ui/EventSystem.h"
#include "toolkit/Extensions.h"

namespace Tovani::Extensions::Extension {

using engine::Vector3;

namespace {
// Shift counts wrap at 32, as a 32-bit shift instruction takes them.
std::uint32_t Bit(int layer) {
    // The mask keeps the shift count within 0..31, because C++ leaves a 32-bit shift by a larger
    // or negative count undefined. Layer 35 therefore gives bit 3, and -1 gives bit 31.
    return 1u << (static_cast<std::uint32_t>(layer) & 31u);
}
}  // namespace

// The layer number wraps as in Bit, so asking for layer 32 tests the same bit as layer 0.
bool Contains(engine::LayerMask layerMask, int layer) {
    return (layerMask.value & Bit(layer)) != 0;
}

// Replaces the whole mask with the bit of the one named layer; layers that were set before are
// dropped, not added to.
void Set(engine::LayerMask& layerMask, std::string_view name) {
    layerMask.value = Bit(engine::Layers::NameToLayer(name));
}

// Raycasts at the current mouse position and leaves the verdict to the overload below. Without an
// event system the answer is false.
bool IsPointerOverUIElement() {
    const engine::EventSystem* events = engine::EventSystem::Find();
    if (!events) return false;
    return IsPointerOverUIElement(events->RaycastAll(engine::Input::MousePosition()));
}

bool IsPointerOverUIElement(std::span<const engine::RaycastResult> eventSystemRaysastResults) {
    // Looked up once for the whole loop. Hits whose object is empty are skipped, and a single hit
    // on this layer is enough wherever it stands in the list.
    const int ui = engine::Layers::NameToLayer(engine::EventSystem::kUiLayerName);
    for (const engine::RaycastResult& result : eventSystemRaysastResults)
        if (result.gameObject && result.gameObject->Layer() == ui) return true;
    return false;
}

namespace {
// Builds the ray from two world points under the same pixel, one at the near plane's depth and one
// a unit deeper. Their difference is the direction, so it works whether the camera's rays spread
// out or run parallel. The direction is passed on without being normalised.
bool HitFromMouse(const engine::Camera& camera, engine::RaycastHit& hit, std::uint32_t mask) {
    const engine::Vector2 mouse = engine::Input::MousePosition();
    const Vector3 nearPoint = camera.ScreenToWorldPoint({mouse.x, mouse.y, camera.nearClipPlane});
    const Vector3 beyond = camera.ScreenToWorldPoint({mouse.x, mouse.y, camera.nearClipPlane + 1});
    return engine::Physics::GetRayIntersection(nearPoint, beyond - nearPoint, hit,
                                               engine::Physics::kUnlimited, mask);
}
}  // namespace

bool GetHitFromMouse(const engine::Camera& camera, engine::RaycastHit& hit, engine::LayerMask layer) {
    return HitFromMouse(camera, hit, layer.value);
}

bool GetHitFromMouse(const engine::Camera& camera, engine::RaycastHit& hit) {
    return HitFromMouse(camera, hit, engine::Physics::DefaultRaycastLayers());
}

// Tests the renderer's bounds rather than its geometry, so it may answer true when only an empty
// corner of the bounds is in view.
bool IsVisibleFrom(const engine::Renderer& renderer, const engine::Camera& camera) {
    return camera.IsVisible(renderer.WorldBounds());
}

namespace {
// A day of 0.02 s steps: longer asks for more points than anything could draw.
constexpr std::int32_t kMaxTrajectorySteps = 1 << 22;
}  // namespace

std::vector<Vector3> GetTrajectoryPoints(Vector3 position, Vector3 velocity, Vector3 gravity,
                                         float durationOfTrajectory) {
    const float dt = engine::Time::FixedDeltaTime();
    // In float, so that 0.1 s of 0.02 s steps is 5 steps, not 5.0000002 rounded up to 6. A small
    // negative duration rounds up to no step: the start alone.
    const float steps = std::ceil(durationOfTrajectory / dt);
    // Toolkit misuse is logged and answered with nothing, never thrown at the caller.
    if (!std::isfinite(durationOfTrajectory) || !(steps >= 0)) {
        // Reached for a NaN or infinite duration, for one at or below minus one step, and for 0 s
        // with a zero step, where 0 / 0 is NaN and fails the comparison.
        engine::Log::Error("GetTrajectoryPoints: durationOfTrajectory must be above -" + engine::ToText(dt) +
                           " (one physics step), got " + engine::ToText(durationOfTrajectory));
        return {};
    }
    // Must come before the cast below, since converting a float too large for the integer type is
    // undefined. A positive duration over a zero step gives infinity and ends here.
    if (!(steps < static_cast<float>(kMaxTrajectorySteps))) {
        engine::Log::Error("GetTrajectoryPoints: " + engine::ToText(durationOfTrajectory) +
                           " s is too many physics steps of " + engine::ToText(dt) + " s");
        return {};
    }
    const auto n = static_cast<std::size_t>(steps);
    std::vector<Vector3> points;
    // The start plus one point per step: 5 steps give 6 points.
    points.reserve(n + 1);
    points.push_back(position);
    for (std::size_t i = 0; i < n; ++i) {
        // Velocity is advanced first and the position then uses the new value. From rest, with
        // gravity -10 and 0.02 s steps, velocity becomes -0.2 and the first point lies 0.004
        // lower; swapping the two lines would leave that point at the start.
        velocity += gravity * dt;
        position += velocity * dt;
        points.push_back(position);
    }
    return points;
}

std::vector<Vector3> GetTrajectoryPoints(const engine::Body& body, Vector3 gravity,
                                         float durationOfTrajectory) {
    const engine::Vector2 p = body.Position(), v = body.Velocity();
    // The body moves in two dimensions, so the depth comes from its transform and the starting
    // velocity has no z part.
    return GetTrajectoryPoints({p.x, p.y, body.transform().Position().z}, {v.x, v.y, 0}, gravity,
                               durationOfTrajectory);
}

void DrawLineTo(const engine::Transform& transform, Vector3 direction, engine::Color color, float duration) {
    const Vector3 from = transform.Position();
    engine::DebugLines::Draw(from, from + direction, color, duration);
}

void DrawArrowTo(const engine::Transform& transform, Vector3 direction, engine::Color color, float duration) {
    DrawLineTo(transform, direction, color, duration);
    constexpr float kHeadLength = 0.6f;
    const Vector3 tip = transform.Position() + direction;
    const engine::Quaternion look = engine::Quaternion::LookRotation(direction);
    // 180 degrees plus and minus 30: both strokes run backwards from the tip, one to each side of
    // the shaft, and keep the same length however long the arrow is.
    for (float turn : {210.0f, 150.0f}) {
        const Vector3 ray = look * (engine::Quaternion::Euler(0, turn, 0) * Vector3{0, 0, 1});
        engine::DebugLines::Draw(tip, tip + ray * kHeadLength, color, 0);
    }
}

void DrawTrajectory(const engine::Body& body, Vector3 gravity, float durationOfTrajectory, engine::Color color) {
    const std::vector<Vector3> points = GetTrajectoryPoints(body, gravity, durationOfTrajectory);
    // Starting at 1 pairs each point with the one before it, so an empty result or a lone start
    // point draws nothing.
    for (std::size_t i = 1; i < points.size(); ++i)
        engine::DebugLines::Draw(points[i - 1], points[i], color, durationOfTrajectory);
}

void ApplyToAllChildren(engine::Transform& trans, const MemberFunction<engine::Transform&>& function,
                        bool rootAsWell) {
    if (function.Empty()) return;
    // Collected first, so that the callback may rearrange the hierarchy.
    const std::vector<engine::Transform*> all =
        trans.sceneObject().GetComponentsInChildren<engine::Transform>(false);
    // Held as references rather than raw pointers, so that a transform destroyed by an earlier
    // callback tests as empty below and is skipped.
    std::vector<engine::Ref<engine::Transform>> live(all.begin(), all.end());
    for (const auto& t : live) {
        if (!t || (t.Get() == &trans && !rootAsWell)) continue;
        function(*t);
    }
}

}  // namespace Tovani::Extensions::Extension

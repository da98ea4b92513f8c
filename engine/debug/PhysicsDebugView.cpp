/*
 * Refills a LineRenderer every LateUpdate from the physics world's debug lines, followed by the
 * lines DebugLines keeps.
 */
#include "engine/debug/PhysicsDebugView.h"

#include "engine/core/SceneObject.h"
#include "engine/debug/DebugLines.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"

namespace engine {

PhysicsDebugView* PhysicsDebugView::Create() {
    SceneObject* o = SceneObject::Create("Physics Debug View");
    KeepAlive(o);
    return o->AddComponent<PhysicsDebugView>();
}

void PhysicsDebugView::Awake() {
    // A renderer already on the object is reused; otherwise, as after Create(), one is added.
    lines_ = GetComponent<LineRenderer>();
    if (!lines_) lines_ = sceneObject().AddComponent<LineRenderer>();
}

void PhysicsDebugView::LateUpdate() {
    if (Input::GetKeyDown(toggleKey)) shown = !shown;
    // Cleared before the early return, so a hidden overlay holds no old lines.
    lines_->lines.clear();
    PhysicsWorld* world = PhysicsWorld::Current();
    lines_->SetEnabled(shown);
    if (!shown) return;
    // Without a physics world the kept debug lines below are still shown.
    if (world) {
        std::vector<DebugLine> drawn;
        world->AppendDebugLines(drawn);
        lines_->lines.reserve(drawn.size());
        for (const DebugLine& l : drawn)
            lines_->lines.push_back({{l.from.x, l.from.y, 0}, {l.to.x, l.to.y, 0}, l.color});
    }
    // What the game drew for debugging, for as long as it asked.
    for (const LineRenderer::Line& l : DebugLines::Kept()) lines_->lines.push_back(l);
}

}  // namespace engine

#pragma once
#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"

namespace engine {

class LineRenderer;

// The physics debug overlay: `toggleKey` switches it on and off; while on, the LineRenderer on
// the same object shows every collider (static, kinematic, dynamic awake or asleep, triggers in
// their own colours) and every touching contact with its normal, as the world has them after the
// frame's physics steps, and the debug lines the game keeps (DebugLines). It keeps nothing but the
// lines it drew last.
class PhysicsDebugView : public Component {
public:
    KeyCode toggleKey = KeyCode::F3;
    bool shown = false;

    // A keep-alive object carrying the view and its line renderer, for the application.
    static PhysicsDebugView* Create();

    void Awake() override;
    void LateUpdate() override;

private:
    LineRenderer* lines_ = nullptr;
};

}  // namespace engine

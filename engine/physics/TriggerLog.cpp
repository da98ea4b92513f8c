/*
 * Tests the tag before counting, so filtered objects leave the count alone, and the number logged
 * already includes the collider that just entered.
 */
#include "engine/physics/TriggerLog.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace engine {

void TriggerLog::OnTriggerEnter(Collider& other) {
    const SceneObject& o = other.sceneObject();
    if (!tag.empty() && o.Tag() != tag) return;
    ++count_;
    Log::Info("Trigger '" + sceneObject().Name() + "': '" + o.Name() + "' entered (" +
              std::to_string(count_) + ")");
}

}  // namespace engine

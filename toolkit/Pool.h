#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/ObjectTemplate.h"

namespace PrefabPool {

// The reusable instances of one object template. An instance is either idle (switched off, in
// `queue`, a child of `parent`) or out (active, in `outOfPool`). Handles read as empty once their
// object is destroyed; the pool drops such entries before it uses them.
class Pool {
public:
    Pool(const engine::Ref<engine::ObjectTemplate>& prefab, engine::Transform* parent,
         std::int32_t outOfPoolLimit);

    std::deque<engine::Ref<engine::SceneObject>> queue;       // idle, first in first out
    std::vector<engine::Ref<engine::SceneObject>> outOfPool;  // handed out, oldest first
    engine::Ref<engine::ObjectTemplate> prefab;
    engine::Ref<engine::Transform> parent;  // where idle instances wait; remade if it is destroyed
    // With the queue empty and more than this many out, the oldest one out is handed out again.
    std::int32_t outOfPoolLimit = 0;

    // Idle instances that still exist.
    std::int32_t inPoolCount() const;
};

namespace detail {
// Destroyed, or to be destroyed at the end of this frame with itself or an ancestor.
bool IsGone(const engine::Ref<engine::SceneObject>& object);
}  // namespace detail

}  // namespace PrefabPool

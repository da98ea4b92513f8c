/*
 * Keeps the pool's initial settings and decides which of its handles still count as live objects.
 */
#include "toolkit/Pool.h"

#include <algorithm>

namespace PrefabPool {

Pool::Pool(const engine::Ref<engine::ObjectTemplate>& prefab_, engine::Transform* parent_,
           std::int32_t outOfPoolLimit_)
    : prefab(prefab_), parent(parent_), outOfPoolLimit(outOfPoolLimit_) {}

// Counted rather than taken from queue.size(), because dead entries stay queued until the pool
// next drops them.
std::int32_t Pool::inPoolCount() const {
    return static_cast<std::int32_t>(std::count_if(
        queue.begin(), queue.end(), [](const auto& instance) { return !detail::IsGone(instance); }));
}

// A destroyed object gives a null pointer, skips the loop and is caught by the last line.
bool detail::IsGone(const engine::Ref<engine::SceneObject>& object) {
    for (const engine::SceneObject* o = object.Get(); o; o = o->Parent())
        if (o->transform().IsPendingDestroy()) return true;
    return !object;
}

}  // namespace PrefabPool

/*
 * Forwards each call to PrefabPoolSystem once the system is known to be initialized. Before that,
 * a call logs an error and gives back null or false, or does nothing.
 */
#include "toolkit/PrefabPoolExtension.h"

#include "engine/core/Log.h"
#include "toolkit/PrefabPoolSystem.h"

namespace PrefabPool::Extension {

using engine::ObjectTemplate;
using engine::Ref;
using engine::SceneObject;

namespace {
bool Ready() {
    if (PrefabPoolSystem::Initialized()) return true;
    engine::Log::Error(PrefabPoolSystem::kNotInitialized);
    return false;
}
}  // namespace

std::shared_ptr<Pool> CreatePool(const Ref<ObjectTemplate>& prefab, std::int32_t spawnCount,
                                 std::int32_t outOfPoolLimit, engine::Transform* parent) {
    if (!Ready()) return nullptr;
    // Also null when the template already has a pool.
    return PrefabPoolSystem::CreatePool(prefab, spawnCount, outOfPoolLimit, parent);
}

SceneObject* GetFromPool(const Ref<ObjectTemplate>& prefab) {
    if (!Ready()) return nullptr;
    // The check covers initialization only: a template without a pool, or an empty reference,
    // still throws from the lookup.
    return PrefabPoolSystem::GetObject(prefab);
}

SceneObject* GetFromPool(const Ref<ObjectTemplate>& prefab, engine::Vector3 position,
                         const engine::Quaternion& rotation) {
    if (!Ready()) return nullptr;
    return PrefabPoolSystem::GetObject(prefab, position, rotation);
}

void Disable(const Ref<ObjectTemplate>& prefab, SceneObject& instance) {
    if (Ready()) PrefabPoolSystem::Disable(prefab, instance);
}

void Disable(SceneObject& instance) {
    // An instance that no pool has handed out is ignored.
    if (Ready()) PrefabPoolSystem::Disable(instance);
}

void ResetPool(const Ref<ObjectTemplate>& prefab) {
    if (Ready()) PrefabPoolSystem::ResetPool(prefab);
}

bool PoolExists(const Ref<ObjectTemplate>& prefab) {
    // Logs the error before initialization, unlike the system's own PoolExists, which just returns
    // false.
    return Ready() && PrefabPoolSystem::PoolExists(prefab);
}

void CreateMoreInstancesInPool(const Ref<ObjectTemplate>& prefab, std::int32_t times) {
    if (Ready()) PrefabPoolSystem::CreatePrefabInPool(prefab, times);
}

}  // namespace PrefabPool::Extension

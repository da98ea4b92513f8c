#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "toolkit/Pool.h"

// The pool's operations as calls on a template or an instance. Each one, while no PrefabPoolSystem
// has been created in this run, logs the not-initialised error and returns nothing (false).
namespace PrefabPool::Extension {

std::shared_ptr<Pool> CreatePool(const engine::Ref<engine::ObjectTemplate>& prefab, std::int32_t spawnCount,
                                 std::int32_t outOfPoolLimit, engine::Transform* parent = nullptr);
engine::SceneObject* GetFromPool(const engine::Ref<engine::ObjectTemplate>& prefab);
engine::SceneObject* GetFromPool(const engine::Ref<engine::ObjectTemplate>& prefab, engine::Vector3 position,
                                 const engine::Quaternion& rotation);
void Disable(const engine::Ref<engine::ObjectTemplate>& prefab, engine::SceneObject& instance);
void Disable(engine::SceneObject& instance);
void ResetPool(const engine::Ref<engine::ObjectTemplate>& prefab);
bool PoolExists(const engine::Ref<engine::ObjectTemplate>& prefab);
void CreateMoreInstancesInPool(const engine::Ref<engine::ObjectTemplate>& prefab, std::int32_t times);

}  // namespace PrefabPool::Extension

#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "toolkit/Pool.h"

namespace PrefabPool {

// Pools by their template's identity, in the order they were registered (the template-less
// Disable searches them in that order).
class PoolMap {
public:
    using Entry = std::pair<std::int64_t, std::shared_ptr<Pool>>;

    std::shared_ptr<Pool> Find(std::int64_t id) const;
    bool Contains(std::int64_t id) const { return Find(id) != nullptr; }
    void Add(std::int64_t id, std::shared_ptr<Pool> pool);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

// The registry of pools, one per object template. A PrefabPoolSystem placed in a scene sets it up
// when created (each one starts a fresh, empty registry); every operation is static. The registry
// lives as long as the runtime that created it.
//
// Template forms look the pool up by the template's identity and throw
// engine::KeyNotFoundException when it has none; an empty template reference throws
// engine::NullReferenceException.
class PrefabPoolSystem : public engine::Component {
public:
    static constexpr std::string_view kHolderName = "Pool System Holder";
    static constexpr std::string_view kNotInitialized =
        "Prefab Pool System is not initialized. Please add the script to the scene.";

    static const PoolMap& _pools();
    // The object under which pool holders are placed; empty before set-up or once destroyed.
    static engine::Transform* PoolHolder();
    static void SetPoolHolder(engine::Transform* holder);
    // False until a PrefabPoolSystem has been created in this run.
    static bool Initialized();

    // A new pool with `spawnCount` idle instances under `parent`, or under a new holder named after
    // the template when `parent` is empty. Nothing (and a log line) when the template has a pool.
    static std::shared_ptr<Pool> CreatePool(const engine::Ref<engine::ObjectTemplate>& prefab,
                                            std::int32_t spawnCount, std::int32_t outOfPoolLimit,
                                            engine::Transform* parent = nullptr);
    // Adds `times` idle instances (none for 0 or less).
    static void CreatePrefabInPool(const engine::Ref<engine::ObjectTemplate>& prefab, std::int32_t times);
    static void CreatePrefabInPool(Pool& pool, std::int32_t times);

    // An active instance: the next idle one, a new one while no more than outOfPoolLimit are out,
    // else the one out longest, taken back from its holder without notice. Never a destroyed one;
    // nullptr only when the template cannot be instantiated.
    static engine::SceneObject* GetObject(const engine::Ref<engine::ObjectTemplate>& prefab);
    static engine::SceneObject* GetObject(const engine::Ref<engine::ObjectTemplate>& prefab,
                                          engine::Vector3 position, const engine::Quaternion& rotation);
    static engine::SceneObject* GetObject(Pool& pool);

    // Switches the instance off and queues it under the pool's parent (once). An instance that
    // never came from the pool is adopted by it.
    static void Disable(const engine::Ref<engine::ObjectTemplate>& prefab, engine::SceneObject& instance);
    static void Disable(Pool& pool, engine::SceneObject& toAdd);
    // Returns the instance to the first pool (in registration order) that handed it out; an
    // instance no pool handed out is left as it is.
    static void Disable(engine::SceneObject& toAdd);

    // Takes every instance that is out back into the queue, oldest first.
    static void ResetPool(const engine::Ref<engine::ObjectTemplate>& prefab);
    static void ResetPool(Pool& pool);

    static bool PoolExists(const engine::Ref<engine::ObjectTemplate>& prefab);

    void Awake() override;
};

}  // namespace PrefabPool

/*
 * Keeps one pool per object template in a registry owned by the current runtime, and moves
 * instances between each pool's idle queue and its list of those handed out. Awake must run before
 * a pool can be created. GetObject takes from the front of the queue, making or reclaiming an
 * instance when it is empty, and Disable puts instances back. Entries can die with their scene, so
 * dead ones are dropped before a pool is used for handing out or resetting.
 */
#include "toolkit/PrefabPoolSystem.h"

#include <algorithm>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace PrefabPool {

using engine::ObjectTemplate;
using engine::Ref;
using engine::SceneObject;
using engine::Transform;

// A linear search in the order the pools were added; null means the id has no pool.
std::shared_ptr<Pool> PoolMap::Find(std::int64_t id) const {
    for (const auto& [key, pool] : entries_)
        if (key == id) return pool;
    return nullptr;
}

// Does not look for an existing id. Find would keep returning the earlier entry, so CreatePool
// checks Contains first.
void PoolMap::Add(std::int64_t id, std::shared_ptr<Pool> pool) {
    entries_.emplace_back(id, std::move(pool));
}

namespace {

// The registry belongs to the runtime, so that it ends with the run and two runs share nothing.
struct Registry {
    PoolMap pools;
    Ref<Transform> holder;
    bool initialized = false;
};

// Null when no runtime is current; callers either treat that as having no pools or go through
// CurrentOrNew, which throws.
Registry* Current() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? &rt->State<Registry>() : nullptr;
}

Registry& CurrentOrNew() {
    if (Registry* r = Current()) return *r;
    throw engine::InvalidOperationException("PrefabPoolSystem needs a running engine::Runtime");
}

bool TransformGone(const Ref<Transform>& t) {
    return !t || detail::IsGone(Ref<SceneObject>(&t->sceneObject()));
}

const ObjectTemplate& Require(const Ref<ObjectTemplate>& prefab) {
    if (!prefab) throw engine::NullReferenceException("PrefabPool: the object template reference is empty");
    return *prefab;
}

// An empty reference and a template without a pool throw different exceptions; having no runtime
// counts as having no pool.
Pool& Lookup(const Ref<ObjectTemplate>& prefab) {
    const ObjectTemplate& t = Require(prefab);
    Registry* r = Current();
    std::shared_ptr<Pool> pool = r ? r->pools.Find(t.InstanceId()) : nullptr;
    if (!pool) throw engine::KeyNotFoundException("PrefabPool: the template '" + t.Name() + "' has no pool");
    return *pool;
}

Transform& MakeHolder(const std::string& templateName) {
    SceneObject* o = SceneObject::Create(templateName + " pool holder*");
    // Grouped under the shared holder only while that one is alive.
    if (Transform* holder = PrefabPoolSystem::PoolHolder()) o->SetParent(&holder->sceneObject(), true);
    return o->transform();
}

// A pool whose parent went (with its scene, say) gets a holder of its own, as a new pool would.
Transform& ParentOf(Pool& pool) {
    if (TransformGone(pool.parent))
        pool.parent = &MakeHolder(pool.prefab ? pool.prefab->Name() : std::string("(missing template)"));
    return *pool.parent;
}

// Must run before the queue's emptiness or the number out is judged, or dead entries would count
// towards both.
void Forget(Pool& pool) {
    std::erase_if(pool.queue, detail::IsGone);
    std::erase_if(pool.outOfPool, detail::IsGone);
}

template <class List>
bool Holds(const List& list, const SceneObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const auto& r) { return r.Get() == o; });
}

}  // namespace

const PoolMap& PrefabPoolSystem::_pools() {
    // Gives callers a valid empty map to iterate when there is no runtime.
    static const PoolMap kNone;
    Registry* r = Current();
    return r ? r->pools : kNone;
}

Transform* PrefabPoolSystem::PoolHolder() {
    Registry* r = Current();
    if (!r || TransformGone(r->holder)) return nullptr;
    return r->holder.Get();
}

void PrefabPoolSystem::SetPoolHolder(Transform* holder) {
    CurrentOrNew().holder = holder;
}

bool PrefabPoolSystem::Initialized() {
    Registry* r = Current();
    return r && r->initialized;
}

// Starts from an empty registry: pools registered earlier in this run are forgotten, though a
// caller's shared pointer still keeps its pool object alive.
void PrefabPoolSystem::Awake() {
    Registry& r = CurrentOrNew();
    r.pools = PoolMap{};
    r.holder = &SceneObject::Create(std::string(kHolderName))->transform();
    r.initialized = true;
}

std::shared_ptr<Pool> PrefabPoolSystem::CreatePool(const Ref<ObjectTemplate>& prefab, std::int32_t spawnCount,
                                                   std::int32_t outOfPoolLimit, Transform* parent) {
    const ObjectTemplate& t = Require(prefab);
    if (!Initialized()) {
        engine::Log::Error(kNotInitialized);
        return nullptr;
    }
    Registry& r = *Current();
    if (r.pools.Contains(t.InstanceId())) {
        engine::Log::Info("Pool of the prefab: " + t.Name() + " exists!");
        return nullptr;
    }
    Ref<Transform> given(parent);
    // A parent that is null or about to be destroyed is replaced by a new holder named after the
    // template.
    Transform& home = TransformGone(given) ? MakeHolder(t.Name()) : *parent;
    auto pool = std::make_shared<Pool>(prefab, &home, outOfPoolLimit);
    // Registered before it is filled, so the pool can already be found while its first instances
    // are being made.
    r.pools.Add(t.InstanceId(), pool);
    CreatePrefabInPool(*pool, spawnCount);
    return pool;
}

void PrefabPoolSystem::CreatePrefabInPool(const Ref<ObjectTemplate>& prefab, std::int32_t times) {
    CreatePrefabInPool(Lookup(prefab), times);
}

void PrefabPoolSystem::CreatePrefabInPool(Pool& pool, std::int32_t times) {
    for (std::int32_t i = 0; i < times; ++i) {
        // The parent is asked for on each pass, so one destroyed in between is remade. Disable
        // then switches the new instance off and queues it.
        SceneObject* instance = engine::Instantiate(
            pool.prefab, engine::Vector3{}, engine::Quaternion::Identity(), &ParentOf(pool).sceneObject());
        if (!instance) return;  // the engine has said why; more tries would say it again
        Disable(pool, *instance);
    }
}

SceneObject* PrefabPoolSystem::GetObject(const Ref<ObjectTemplate>& prefab) {
    return GetObject(Lookup(prefab));
}

SceneObject* PrefabPoolSystem::GetObject(const Ref<ObjectTemplate>& prefab, engine::Vector3 position,
                                         const engine::Quaternion& rotation) {
    SceneObject* instance = GetObject(Lookup(prefab));
    if (instance) {
        // Placed after GetObject has already activated the instance.
        instance->transform().SetPosition(position);
        instance->transform().SetRotation(rotation);
    }
    return instance;
}

SceneObject* PrefabPoolSystem::GetObject(Pool& pool) {
    Forget(pool);
    if (pool.queue.empty()) {
        // A negative limit with nothing out would have nothing to reuse: it makes one.
        const auto out = static_cast<std::int64_t>(pool.outOfPool.size());
        // With a limit of 2, a third instance is still made because 2 > 2 is false; with 3 out,
        // the oldest is reused. A limit of 0 therefore allows one out at a time.
        if (out > 0 && out > pool.outOfPoolLimit) {
            Ref<SceneObject> oldest = pool.outOfPool.front();
            // Moves the oldest into the empty queue, from where the code below hands it out again
            // as the newest.
            Disable(pool, *oldest);
        } else {
            CreatePrefabInPool(pool, 1);
        }
    }
    // Still empty when no instance could be made.
    if (pool.queue.empty()) return nullptr;
    Ref<SceneObject> instance = pool.queue.front();
    pool.queue.pop_front();
    instance->SetActive(true);
    pool.outOfPool.push_back(instance);
    return instance.Get();
}

void PrefabPoolSystem::Disable(const Ref<ObjectTemplate>& prefab, SceneObject& instance) {
    Disable(Lookup(prefab), instance);
}

void PrefabPoolSystem::Disable(Pool& pool, SceneObject& toAdd) {
    Ref<SceneObject> instance(&toAdd);
    if (detail::IsGone(instance)) {
        // Being destroyed: it cannot wait in the queue, and it no longer counts as out.
        std::erase(pool.outOfPool, instance);
        return;
    }
    // Makes a second Disable harmless: an instance queued twice would later be handed to two
    // callers.
    if (Holds(pool.queue, &toAdd)) return;
    toAdd.SetActive(false);
    toAdd.SetParent(&ParentOf(pool).sceneObject(), true);
    pool.queue.push_back(instance);
    std::erase(pool.outOfPool, instance);
}

// Finds the pool by searching the lists of handed-out instances, so an idle or foreign one is left
// untouched.
void PrefabPoolSystem::Disable(SceneObject& toAdd) {
    for (const auto& [id, pool] : _pools()) {
        if (Holds(pool->outOfPool, &toAdd)) {
            Disable(*pool, toAdd);
            return;
        }
    }
}

void PrefabPoolSystem::ResetPool(const Ref<ObjectTemplate>& prefab) {
    ResetPool(Lookup(prefab));
}

void PrefabPoolSystem::ResetPool(Pool& pool) {
    Forget(pool);
    // Iterates over a copy because Disable erases from outOfPool. Going oldest first also queues
    // the instances in the order they were handed out.
    const std::vector<Ref<SceneObject>> out = pool.outOfPool;
    for (const Ref<SceneObject>& instance : out)
        if (instance) Disable(pool, *instance);
}

// An empty reference gives false here instead of throwing as the lookup does.
bool PrefabPoolSystem::PoolExists(const Ref<ObjectTemplate>& prefab) {
    Registry* r = Current();
    return prefab && r && r->pools.Contains(prefab->InstanceId());
}

}  // namespace PrefabPool

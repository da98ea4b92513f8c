/*
 * Exercises the prefab pool through the two lists a pool keeps, the queue of idle instances and
 * the list of those handed out. The fixture loads two templates, and a test then adds a system
 * component, which starts an empty static registry, before it creates pools and moves instances
 * between the lists with GetObject, Disable and ResetPool. Static counters on the templates tell a
 * newly made instance from a reused one. Without a system the extension calls only log an error,
 * which one test checks before it starts a system. The last tests destroy scenes, holders and
 * instances that a pool still refers to.
 */
#include "toolkit/PrefabPoolSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Content.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "toolkit/PrefabPoolExtension.h"

using namespace engine;
using PrefabPool::Pool;
using PrefabPool::PrefabPoolSystem;

namespace {

// On the pooled templates: counts the creation and activation code that runs.
struct PoolProbe : Component {
    // Static, so the counts add up over all instances and carry on from one test to the next until
    // SetUp clears them.
    static inline int awakes = 0, enables = 0, disables = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// Templates "Drop" (with a child) and "Spark" from tests/data/content/toolkit/resources.
struct PoolFixture : ::testing::Test {
    // Declared before the template references, so it is constructed first and destroyed after they
    // are released.
    Runtime rt{std::string(FIZZ_TEST_DATA_DIR) + "/content/toolkit"};
    Ref<ObjectTemplate> drop, spark;

    void SetUp() override {
        // The name is registered before the templates are loaded, so that it is known by the time
        // their data is read.
        TypeRegistry::Global().Component<PoolProbe>("PoolProbe");
        drop = Resources::Load<ObjectTemplate>("Drop");
        spark = Resources::Load<ObjectTemplate>("Spark");
        ASSERT_TRUE(drop && spark);
        // Cleared after loading, so the tests count neither what loading may have run nor what an
        // earlier test left behind.
        PoolProbe::awakes = PoolProbe::enables = PoolProbe::disables = 0;
    }

    // May be called again within a test: the newest system replaces the registry and the holder,
    // so pools made earlier can no longer be found by template.
    static void StartSystem() { SceneObject::Create("Systems")->AddComponent<PrefabPoolSystem>(); }
    // Front to back, so the first element is the instance the next GetObject hands out.
    static std::vector<SceneObject*> Idle(const Pool& pool) {
        std::vector<SceneObject*> out;
        for (const auto& r : pool.queue) out.push_back(r.Get());
        return out;
    }
    // Oldest hand-out first; the front is the one reused when the limit is passed.
    static std::vector<SceneObject*> Out(const Pool& pool) {
        std::vector<SceneObject*> out;
        for (const auto& r : pool.outOfPool) out.push_back(r.Get());
        return out;
    }
};

TEST_F(PoolFixture, CreatePoolFillsAHolderNamedAfterTheTemplateUnderTheSystemsHolder) {
    StartSystem();
    ASSERT_TRUE(PrefabPoolSystem::Initialized());
    Transform* systemHolder = PrefabPoolSystem::PoolHolder();
    ASSERT_NE(systemHolder, nullptr);
    EXPECT_EQ(systemHolder->sceneObject().Name(), "Pool System Holder");

    // Three instances are made at once; the 5 bounds hand-outs and does not affect how many are
    // spawned.
    auto pool = PrefabPoolSystem::CreatePool(drop, 3, 5);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->inPoolCount(), 3);
    EXPECT_TRUE(pool->outOfPool.empty());
    EXPECT_EQ(pool->parent->sceneObject().Name(), "Drop pool holder*");
    EXPECT_EQ(pool->parent->Parent(), systemHolder);
    for (SceneObject* o : Idle(*pool)) {
        EXPECT_FALSE(o->ActiveSelf());
        EXPECT_EQ(o->Parent(), &pool->parent->sceneObject());
        EXPECT_EQ(o->ChildCount(), 1u);  // the whole template
    }
    // Instances start as the template does (active: created and enabled), then are switched off.
    EXPECT_EQ(PoolProbe::awakes, 3);
    EXPECT_EQ(PoolProbe::enables, 3);
    EXPECT_EQ(PoolProbe::disables, 3);
    EXPECT_TRUE(PrefabPoolSystem::PoolExists(drop));
    EXPECT_FALSE(PrefabPoolSystem::PoolExists(spark));

    // A second pool for the same template: a log line, no pool, the first one untouched.
    ScopedLogCapture log;
    // The spawn count of 2 would show up if the existing pool were touched: both its idle count
    // and the awakes would go from 3 to 5.
    EXPECT_EQ(PrefabPoolSystem::CreatePool(drop, 2, 5), nullptr);
    EXPECT_TRUE(log->Contains("Pool of the prefab: Drop exists!", LogLevel::Info));
    // The registry's key is the template's instance id.
    EXPECT_EQ(PrefabPoolSystem::_pools().Find(drop->InstanceId()), pool);
    EXPECT_EQ(pool->inPoolCount(), 3);
    EXPECT_EQ(PoolProbe::awakes, 3);

    // A given parent is used as it is.
    SceneObject* shelf = SceneObject::Create("Shelf");
    auto sparks = PrefabPoolSystem::CreatePool(spark, 1, 0, &shelf->transform());
    ASSERT_TRUE(sparks);
    EXPECT_EQ(sparks->parent.Get(), &shelf->transform());
    EXPECT_EQ(Idle(*sparks).front()->Parent(), shelf);
}

struct HandOutCase {
    const char* what;
    int spawnCount, outOfPoolLimit;
    // The numbers are given in order of first appearance, which matches creation order because
    // idle instances leave the queue first in, first out.
    std::vector<int> handedOut;  // instances by creation order, one per GetObject
    int created;
};

TEST_F(PoolFixture, HandingOutTable) {
    // The limit is checked before an instance is added, so limit 2 lets three out: with 0, 1 or 2
    // out a new one is made, with 3 out the oldest is taken back. With limit -1 even zero out is
    // above the limit, but there is nothing to reuse yet, so one instance is made first.
    const HandOutCase cases[] = {
        {"grows while no more than the limit are out, then reuses the oldest", 0, 2, {0, 1, 2, 0}, 3},
        {"spawned instances are not counted against the limit", 3, 0, {0, 1, 2, 0, 1}, 3},
        {"limit 1 with one spawned", 1, 1, {0, 1, 0, 1}, 2},
        {"a zero limit hands one instance out again and again", 0, 0, {0, 0, 0}, 1},
        {"a negative limit makes one instance before reusing it", 0, -1, {0, 0}, 1},
    };
    for (const HandOutCase& c : cases) {
        StartSystem();  // a fresh registry for each case
        // The created column includes the spawned instances, so the count has to start before
        // CreatePool: the second case reaches 3 by spawning alone.
        PoolProbe::awakes = 0;
        auto pool = PrefabPoolSystem::CreatePool(drop, c.spawnCount, c.outOfPoolLimit);
        ASSERT_TRUE(pool) << c.what;
        std::vector<SceneObject*> seen;
        std::vector<int> order;
        for (std::size_t i = 0; i < c.handedOut.size(); ++i) {
            SceneObject* o = PrefabPoolSystem::GetObject(drop);
            ASSERT_NE(o, nullptr) << c.what;
            EXPECT_TRUE(o->ActiveSelf()) << c.what;
            EXPECT_EQ(o->Parent(), &pool->parent->sceneObject()) << c.what;
            auto it = std::find(seen.begin(), seen.end(), o);
            // The iterator is taken from insert because the insertion may reallocate the vector;
            // its offset from begin becomes the new instance's number.
            if (it == seen.end()) it = seen.insert(seen.end(), o);
            order.push_back(static_cast<int>(it - seen.begin()));
        }
        ASSERT_EQ(order, c.handedOut) << c.what;
        EXPECT_EQ(PoolProbe::awakes, c.created) << c.what;
        EXPECT_EQ(static_cast<int>(pool->outOfPool.size()), c.created) << c.what;  // each out once
        // Reuse moves an instance to the back of the list. After 0, 1, 2, 0 in the first case the
        // list reads 1, 2, 0, so 1 would be reused next.
        EXPECT_EQ(Out(*pool).back(), seen[static_cast<std::size_t>(c.handedOut.back())]) << c.what;
    }
}

TEST_F(PoolFixture, TheQueueIsFirstInFirstOutAndHoldsAnInstanceOnce) {
    StartSystem();
    auto pool = PrefabPoolSystem::CreatePool(drop, 2, 5);
    // Taken before anything is handed out, so it records the order of spawning.
    const std::vector<SceneObject*> spawned = Idle(*pool);

    SceneObject* a = PrefabPoolSystem::GetObject(*pool);
    EXPECT_EQ(a, spawned[0]);
    PrefabPoolSystem::Disable(*pool, *a);
    // The second return must change nothing. Were the instance queued twice, two later calls could
    // hand the same object to two users.
    PrefabPoolSystem::Disable(*pool, *a);
    EXPECT_EQ(Idle(*pool), (std::vector<SceneObject*>{spawned[1], a}));
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(pool->outOfPool.empty());
    EXPECT_EQ(PrefabPoolSystem::GetObject(*pool), spawned[1]);  // not the one just returned

    // The queue now holds only the returned instance, so this call gets it back instead of making
    // a third.
    SceneObject* b = PrefabPoolSystem::GetObject(*pool);
    EXPECT_EQ(b, a);
    PrefabPoolSystem::Disable(drop, *b);
    EXPECT_EQ(PrefabPoolSystem::GetObject(drop), b);  // the queue held nothing else

    // An instance that never came from the pool is adopted by it.
    SceneObject* stranger = Instantiate(drop);
    PrefabPoolSystem::Disable(*pool, *stranger);
    // Both spawned instances are out at this point, which leaves the adopted one alone in the
    // queue.
    EXPECT_EQ(Idle(*pool), (std::vector<SceneObject*>{stranger}));
    EXPECT_FALSE(stranger->ActiveSelf());
    EXPECT_EQ(stranger->Parent(), &pool->parent->sceneObject());
}

TEST_F(PoolFixture, ResetPoolTakesEveryInstanceBackOldestFirst) {
    StartSystem();
    auto pool = PrefabPoolSystem::CreatePool(drop, 0, 10);
    std::vector<SceneObject*> out;
    // With limit 10 at most three are out when another is requested, so no call reuses an instance
    // and the four pointers differ.
    for (int i = 0; i < 4; ++i) out.push_back(PrefabPoolSystem::GetObject(drop));
    PrefabPoolSystem::ResetPool(drop);
    EXPECT_TRUE(pool->outOfPool.empty());
    EXPECT_EQ(pool->inPoolCount(), 4);
    // Hand-out order is kept in the queue, so the instance that was out longest is also the next
    // to leave.
    EXPECT_EQ(Idle(*pool), out);
    for (SceneObject* o : out) EXPECT_FALSE(o->ActiveSelf());
}

TEST_F(PoolFixture, DisableWithoutATemplateFindsThePoolThatHandedTheInstanceOut) {
    StartSystem();
    auto drops = PrefabPoolSystem::CreatePool(drop, 0, 5);
    auto sparks = PrefabPoolSystem::CreatePool(spark, 0, 5);
    SceneObject* s = PrefabPoolSystem::GetObject(spark);
    SceneObject* d = PrefabPoolSystem::GetObject(drop);
    // Without a parent the object's place in the hierarchy says nothing about its pool; only the
    // list of handed out instances can lead back to it.
    s->SetParent(nullptr);  // wandered off while out

    PrefabPoolSystem::Disable(*s);
    EXPECT_EQ(Idle(*sparks), (std::vector<SceneObject*>{s}));
    EXPECT_EQ(s->Parent(), &sparks->parent->sceneObject());
    EXPECT_FALSE(s->ActiveSelf());
    EXPECT_EQ(Out(*drops), (std::vector<SceneObject*>{d}));

    // Idle already, or never pooled: nothing happens.
    PrefabPoolSystem::Disable(*s);
    EXPECT_EQ(Idle(*sparks).size(), 1u);
    SceneObject* stranger = SceneObject::Create("Stranger");
    // Unlike the form that names a pool, this one does not adopt an unknown object: it stays
    // active and without a parent.
    PrefabPoolSystem::Disable(*stranger);
    EXPECT_TRUE(stranger->ActiveSelf());
    EXPECT_EQ(stranger->Parent(), nullptr);
    EXPECT_EQ(drops->inPoolCount() + sparks->inPoolCount(), 1);
}

TEST_F(PoolFixture, PlacedHandOutIsActiveWhenMovedToWorldPlacement) {
    StartSystem();
    auto pool = PrefabPoolSystem::CreatePool(drop, 1, 0);
    // The holder is moved off the origin to tell world from local placement: {1, 2, 3} applied as
    // a local position would end up at x = 11.
    pool->parent->SetPosition({10, 0, 0});
    const Quaternion turn = Quaternion::Euler(0, 0, 90);
    SceneObject* o = PrefabPoolSystem::GetObject(drop, {1, 2, 3}, turn);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->ActiveInHierarchy());
    EXPECT_NEAR(Vector3::Distance(o->transform().Position(), {1, 2, 3}), 0, 1e-5);
    EXPECT_NEAR(Quaternion::Angle(o->transform().Rotation(), turn), 0, 1e-2);
}

TEST_F(PoolFixture, TemplateFormsOfAMissingPoolThrowAndChangeNothing) {
    StartSystem();
    // Only the spark template gets a pool, so each call below looks up a missing key; its one
    // instance accounts for the single awake expected.
    auto sparks = PrefabPoolSystem::CreatePool(spark, 1, 0);
    SceneObject* s = Idle(*sparks).front();
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"GetObject", [&] { PrefabPoolSystem::GetObject(drop); }},
        {"GetObject placed", [&] { PrefabPoolSystem::GetObject(drop, {}, Quaternion::Identity()); }},
        {"Disable", [&] { PrefabPoolSystem::Disable(drop, *s); }},
        {"ResetPool", [&] { PrefabPoolSystem::ResetPool(drop); }},
        {"CreatePrefabInPool", [&] { PrefabPoolSystem::CreatePrefabInPool(drop, 2); }},
    };
    for (const auto& [what, call] : calls) {
        EXPECT_THROW(call(), KeyNotFoundException) << what;
        EXPECT_EQ(PoolProbe::awakes, 1) << what;
        EXPECT_EQ(Idle(*sparks), (std::vector<SceneObject*>{s})) << what;
    }
    // A null template is a different error from a template without a pool, while PoolExists
    // answers false for both.
    EXPECT_THROW(PrefabPoolSystem::GetObject(Ref<ObjectTemplate>{}), NullReferenceException);
    EXPECT_FALSE(PrefabPoolSystem::PoolExists(Ref<ObjectTemplate>{}));
}

TEST_F(PoolFixture, ExtensionCallsBeforeASystemExistsLogAndDoNothing) {
    namespace X = PrefabPool::Extension;
    SceneObject* loose = SceneObject::Create("Loose");
    // Each entry returns whether the result was the empty one; the functions without a result
    // simply return true, so that one loop can check them all.
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"CreatePool", [&] { return X::CreatePool(drop, 2, 1) == nullptr; }},
        {"GetFromPool", [&] { return X::GetFromPool(drop) == nullptr; }},
        {"GetFromPool placed",
         [&] {
             return X::GetFromPool(drop, {1, 0, 0}, Quaternion::Identity()) == nullptr;
         }},
        {"Disable with template",
         [&] {
             X::Disable(drop, *loose);
             return true;
         }},
        {"Disable",
         [&] {
             X::Disable(*loose);
             return true;
         }},
        {"ResetPool",
         [&] {
             X::ResetPool(drop);
             return true;
         }},
        {"PoolExists", [&] { return !X::PoolExists(drop); }},
        {"CreateMoreInstancesInPool",
         [&] {
             X::CreateMoreInstancesInPool(drop, 2);
             return true;
         }},
    };
    for (const auto& [what, call] : calls) {
        // A new capture for each call, so the expected single line belongs to that call alone.
        ScopedLogCapture log;
        EXPECT_TRUE(call()) << what;
        EXPECT_EQ(log->Lines().size(), 1u) << what;
        EXPECT_TRUE(log->Contains(
            "Prefab Pool System is not initialized. Please add the script to the scene.", LogLevel::Error))
            << what;
        EXPECT_TRUE(loose->ActiveSelf()) << what;
    }
    EXPECT_FALSE(PrefabPoolSystem::Initialized());
    EXPECT_EQ(PoolProbe::awakes, 0);
    EXPECT_EQ(rt.ActiveScene()->RootCount(), 1u);  // only the loose object: no holder was made

    // Once a system exists they forward.
    StartSystem();
    ASSERT_TRUE(X::CreatePool(drop, 1, 0));
    EXPECT_TRUE(X::PoolExists(drop));
    SceneObject* o = X::GetFromPool(drop);
    ASSERT_NE(o, nullptr);
    X::Disable(*o);
    EXPECT_FALSE(o->ActiveSelf());
    X::CreateMoreInstancesInPool(drop, 2);
    // One instance came from CreatePool and two from the last call. GetFromPool added none, since
    // it took the idle one.
    EXPECT_EQ(PoolProbe::awakes, 3);
}

TEST_F(PoolFixture, EveryNewSystemStartsAFreshRegistry) {
    StartSystem();
    auto first = PrefabPoolSystem::CreatePool(drop, 1, 0);
    Transform* firstHolder = PrefabPoolSystem::PoolHolder();
    // The first system's object is still in the scene, so creating another system is enough to
    // replace the registry.
    StartSystem();
    EXPECT_FALSE(PrefabPoolSystem::PoolExists(drop));
    EXPECT_TRUE(PrefabPoolSystem::_pools().empty());
    EXPECT_NE(PrefabPoolSystem::PoolHolder(), firstHolder);
    EXPECT_TRUE(PrefabPoolSystem::CreatePool(drop, 1, 0));
    EXPECT_EQ(first->inPoolCount(), 1);  // a pool kept by its user still works
    // This overload works on the pool it is given and needs no registry entry, so a kept pool
    // stays usable after the registry is replaced.
    EXPECT_NE(PrefabPoolSystem::GetObject(*first), nullptr);
}

// Pools outlive the scene objects they keep; none ever hands out an object that is gone.
TEST_F(PoolFixture, PoolsWhoseParentWentWithItsSceneMakeANewHolder) {
    StartSystem();
    Scene* level = rt.CreateScene("Level");
    Scene* main = rt.ActiveScene();
    // Objects are created in the active scene, so the level is made active just long enough for
    // the shelf to land in it.
    rt.SetActiveScene(level);
    SceneObject* shelf = SceneObject::Create("Shelf");
    rt.SetActiveScene(main);
    auto pool = PrefabPoolSystem::CreatePool(drop, 2, 5, &shelf->transform());
    // Held by Ref, not by raw pointer, so that the test can ask after the scene is destroyed
    // whether the object still exists.
    Ref<SceneObject> out(PrefabPoolSystem::GetObject(*pool));

    rt.DestroyScene(level);
    EXPECT_FALSE(out);
    // One instance was idle under the shelf and went with it; the count leaves out entries whose
    // object is gone.
    EXPECT_EQ(pool->inPoolCount(), 0);

    SceneObject* fresh = PrefabPoolSystem::GetObject(drop);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->ActiveInHierarchy());
    EXPECT_EQ(fresh->Parent()->Name(), "Drop pool holder*");
    EXPECT_EQ(fresh->Parent()->Parent(), &PrefabPoolSystem::PoolHolder()->sceneObject());
    EXPECT_EQ(Out(*pool), (std::vector<SceneObject*>{fresh}));  // the lost one no longer counts
}

TEST_F(PoolFixture, AnInstanceBeingDestroyedIsNeitherHandedOutNorQueued) {
    StartSystem();
    // With limit 0 the second request would normally get the first instance again, so a different
    // object shows that the dying one was passed over.
    auto pool = PrefabPoolSystem::CreatePool(drop, 0, 0);
    SceneObject* first = PrefabPoolSystem::GetObject(drop);
    Destroy(first);  // gone at the end of this frame
    SceneObject* second = PrefabPoolSystem::GetObject(drop);
    EXPECT_NE(second, first);
    EXPECT_EQ(Out(*pool), (std::vector<SceneObject*>{second}));

    // The object still exists during this frame, but queuing it would leave an entry that dies at
    // the frame's end.
    PrefabPoolSystem::Disable(*pool, *first);
    EXPECT_EQ(pool->inPoolCount(), 0);

    // An idle instance destroyed with its holder's destruction is skipped as well.
    PrefabPoolSystem::Disable(*pool, *second);
    Destroy(&pool->parent->sceneObject());
    EXPECT_EQ(pool->inPoolCount(), 0);
    Ref<SceneObject> third(PrefabPoolSystem::GetObject(drop));
    ASSERT_TRUE(third);
    EXPECT_NE(third.Get(), second);
    // The step carries out the pending destruction. An instance placed under the old holder would
    // go with it here, and the Ref would turn empty.
    rt.Step(0.02f);
    ASSERT_TRUE(third);  // under a new holder, not the one that went
    EXPECT_TRUE(third->ActiveInHierarchy());
}

}  // namespace

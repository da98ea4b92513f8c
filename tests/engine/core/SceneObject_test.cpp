/*
 * Builds small trees of scene objects and checks what component searches, parenting, activation
 * and a scene's coming to life do with them. The tests that create objects first put a Runtime on
 * the stack, and the raw pointers they hold are used while it lives. The searches run over two
 * small component families, A with B and the multiply inherited Both, while the life test uses
 * components whose Awake has side effects. The rotation test needs neither runtime nor objects and
 * works on quaternions alone.
 */
#include "engine/core/SceneObject.h"

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {
struct A : Component {};
struct B : A {};
}  // namespace

TEST(SceneObjectHierarchy, FindsComponentsDepthFirstWithOrWithoutInactiveObjects) {
    Runtime rt;
    auto* root = SceneObject::Create("root");
    auto* off = SceneObject::Create("off", root);
    auto* deep = SceneObject::Create("deep", off);
    auto* on = SceneObject::Create("on", root);
    auto* inDeep = deep->AddComponent<B>();
    auto* inOn = on->AddComponent<A>();
    // Takes deep out of the active hierarchy as well, since its parent is off. inDeep comes first
    // in depth-first order, so a search that skips inactive objects has to pass it over and end at
    // inOn.
    off->SetActive(false);

    EXPECT_EQ(root->GetComponentInChildren<A>(), inOn);
    EXPECT_EQ(root->GetComponentInChildren<A>(true), inDeep);  // derived types count
    EXPECT_EQ(root->GetComponentsInChildren<A>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<A>(true).size(), 2u);
    // The one B sits below the inactive object, and inOn is a plain A, so a search without the
    // flag finds nothing.
    EXPECT_EQ(root->GetComponentInChildren<B>(), nullptr);
    EXPECT_EQ(root->GetComponent<A>(), nullptr);
}

TEST(SceneObjectHierarchy, DetachingKeepsTheWorldPlacement) {
    Runtime rt;
    auto* parent = SceneObject::Create("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    parent->transform().SetLocalScale({2, 2, 2});
    auto* child = SceneObject::Create("child", parent);
    child->transform().SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1,0,0) doubles to (2,0,0), turns 90 about z to
    // (0,2,0) and moves by (10,0,0) to (10,2,0).
    Vector3 world = child->transform().Position();
    EXPECT_NEAR(world.x, 10, 1e-5);
    EXPECT_NEAR(world.y, 2, 1e-5);

    // Without a parent, local and world values are the same, so keeping the placement means taking
    // over the parent's turn of 90 and scale of 2 as well as the point (10,2,0).
    child->DetachFromParent();
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_NEAR(child->transform().LocalPosition().x, 10, 1e-5);
    EXPECT_NEAR(child->transform().LocalPosition().y, 2, 1e-5);
    EXPECT_NEAR(child->transform().LocalEulerAngles().z, 90, 1e-3);
    EXPECT_NEAR(child->transform().LocalScale().x, 2, 1e-5);

    // The flag keeps the world placement again, so the local values are solved backwards: (10,2)
    // minus (10,0) is (0,2), turned back by 90 it is (2,0), and halved (1,0).
    child->SetParent(parent, true);
    EXPECT_NEAR(child->transform().LocalPosition().x, 1, 1e-5);
    EXPECT_NEAR(child->transform().LocalPosition().y, 0, 1e-5);
    // A parent placed under its own child would close a loop in the hierarchy.
    EXPECT_THROW(parent->SetParent(child), ArgumentException);
}

TEST(SceneObjectHierarchy, ReparentingUnderAnInactiveParentDeactivates) {
    Runtime rt;
    auto* off = SceneObject::Create("off");
    off->SetActive(false);
    auto* o = SceneObject::Create("o");
    o->SetParent(off);
    // The object's own flag is untouched by its parent, which is why switching the parent on is
    // enough to bring it back.
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_FALSE(o->ActiveInHierarchy());
    off->SetActive(true);
    EXPECT_TRUE(o->ActiveInHierarchy());
}

TEST(Transforms, EulerAnglesAreDegreesInZeroTo360AppliedZThenXThenY) {
    struct Case {
        Vector3 euler;
    };
    // x stays within 90 degrees of zero (350 is -10). Beyond that, another triple describes the
    // same rotation, and the angles read back need not be the ones put in.
    const Case cases[] = {{{0, 0, 90}}, {{30, 0, 0}}, {{0, 270, 0}}, {{10, 20, 30}}, {{350, 45, 180}}};
    for (const auto& c : cases) {
        Quaternion q = Quaternion::Euler(c.euler);
        Vector3 back = q.EulerAngles();
        EXPECT_NEAR(back.x, c.euler.x, 1e-3);
        EXPECT_NEAR(back.y, c.euler.y, 1e-3);
        EXPECT_NEAR(back.z, c.euler.z, 1e-3);
    }
    // z is applied first: (1,0,0) turned 90 about z gives +y, then 90 about x gives +z.
    Vector3 v = Quaternion::Euler(90, 0, 90) * Vector3{1, 0, 0};
    // With x applied first, (1,0,0) would stay put and then turn to +y, leaving z at 0, so this
    // tells the two orders apart.
    EXPECT_NEAR(v.z, 1, 1e-5);
    EXPECT_NEAR(Quaternion::Euler(0, 0, -90).EulerAngles().z, 270, 1e-3);
}

namespace {
struct DestroysOtherRoot : engine::Component {
    engine::Ref<engine::SceneObject> victim;
    void Awake() override {
        if (victim) engine::DestroyImmediate(victim.Get());
    }
};
struct CountsAwake : engine::Component {
    // Shared by the instances and not reset by a new runtime, so a test zeroes it before counting.
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};
}  // namespace

TEST(SceneLife, AnAwakeThatDestroysAnotherRootWhileTheSceneComesToLifeIsSafe) {
    engine::Runtime runtime;
    engine::Scene* scene = runtime.CreateScene("Building", false);
    runtime.SetActiveScene(scene);
    auto* first = engine::SceneObject::Create("First");
    auto* second = engine::SceneObject::Create("Second");
    auto* third = engine::SceneObject::Create("Third");
    // The scene is not live yet, so Awake waits for SetLive. Were it to run inside AddComponent,
    // victim would still be empty and nothing would be destroyed.
    first->AddComponent<DestroysOtherRoot>()->victim = second;
    second->AddComponent<CountsAwake>();
    third->AddComponent<CountsAwake>();
    CountsAwake::awakes = 0;
    scene->SetLive(true);
    EXPECT_EQ(CountsAwake::awakes, 1);  // only Third's: Second was gone before its turn
    EXPECT_EQ(scene->Find("Second"), nullptr);
    EXPECT_TRUE(third->ActiveInHierarchy());
}

namespace {
struct Listens {
    virtual ~Listens() = default;
    int heard = 0;
};
// Stands between Component and Listens in Both, so the Listens part has a different address from
// the component itself.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {};
};
struct Both : Component, Padding, Listens {};  // the interface sits at an offset
}  // namespace

TEST(SceneObjectHierarchy, SearchesByTypeGiveWhatACastGivesAlsoOnceTheAnswersAreKnown) {
    Runtime rt;
    auto* o = SceneObject::Create("o");
    auto* b = o->AddComponent<B>();
    auto* both = o->AddComponent<Both>();
    for (int round = 0; round < 2; ++round) {  // the second round reads the learnt answers
        EXPECT_EQ(o->GetComponent<A>(), b) << round;
        EXPECT_EQ(o->GetComponent<B>(), b) << round;
        EXPECT_EQ(o->GetComponent<Both>(), both) << round;
        // static_cast shifts the pointer to the Listens part. A search that handed back the
        // component's own address would fail here.
        EXPECT_EQ(o->GetComponent<Listens>(), static_cast<Listens*>(both)) << round;
        // Answers of "no" are asked for twice too, so a remembered miss must stay a miss.
        EXPECT_EQ(ComponentCast<Listens>(b), nullptr) << round;
        EXPECT_EQ(ComponentCast<Transform>(&o->transform()), &o->transform()) << round;
        EXPECT_EQ(ComponentCast<A>(&o->transform()), nullptr) << round;
        // The object's transform counts as a component beside b and both, which makes three.
        EXPECT_EQ(o->GetComponents<Component>().size(), 3u) << round;
    }
}

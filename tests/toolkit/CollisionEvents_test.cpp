/*
 * Checks that CollisionEvents passes the engine's contact callbacks on to handlers added to its
 * events. The first test calls the callbacks directly, with no physics; the second lets a falling
 * ball produce them through the physics step.
 */
#include "toolkit/CollisionEvents.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/Modules.h"

using namespace engine;

TEST(CollisionEventsForwarding, OnlyTheCallbacksThatAreSetHearTheirNotifications) {
    fizz::test::HeadlessRuntime rt;
    auto* events = SceneObject::Create("body")->AddComponent<Tovani::CollisionEvents>();
    auto* other = SceneObject::Create("other")->AddComponent<BoxCollider>();
    Collision contact;
    contact.collider = other;

    int triggerEnters = 0;
    events->TriggerEnterEvent.Add([&](Collider& c) {
        EXPECT_EQ(&c, other);
        ++triggerEnters;
    });
    // The platform's contact callbacks, as the physics step calls them.
    Component* asComponent = events;
    // Three of these four notifications have no handler yet and must pass without effect; the
    // trigger enter alone moves a counter.
    asComponent->OnCollisionEnter(contact);
    asComponent->OnCollisionExit(contact);
    asComponent->OnTriggerExit(*other);
    asComponent->OnTriggerEnter(*other);
    EXPECT_EQ(triggerEnters, 1);

    // These handlers join after a first round of calls, so a count of 1 also shows that the
    // earlier notifications were not kept and replayed.
    int enters = 0, exits = 0, triggerExits = 0;
    events->CollisionEnterEvent.Add([&](const Collision& c) {
        EXPECT_EQ(c.collider.Get(), other);
        ++enters;
    });
    events->CollisionExitEvent.Add([&](const Collision&) { ++exits; });
    events->TriggerExitEvent.Add([&](Collider&) { ++triggerExits; });
    asComponent->OnCollisionEnter(contact);
    asComponent->OnCollisionExit(contact);
    asComponent->OnTriggerExit(*other);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(triggerExits, 1);
}

// In a real run the physics step is what calls them: a ball falls through a trigger onto a floor.
TEST(CollisionEventsForwarding, ThePhysicsStepDeliversTheNotifications) {
    Runtime rt;
    rt.Install<PhysicsWorld>(PhysicsSettings{});
    auto* floor = SceneObject::Create("floor");
    // With a height of 1 and its centre at -0.5, the floor has its top face at y = 0.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {10, 1};
    auto* gate = SceneObject::Create("gate");
    gate->transform().SetPosition({0, 1, 0});
    auto* gateBox = gate->AddComponent<BoxCollider>();
    // A trigger reports overlap without stopping the ball, which is why the floor is reached at
    // all.
    gateBox->isTrigger = true;
    auto* ball = SceneObject::Create("ball");
    ball->transform().SetPosition({0, 2, 0});
    ball->AddComponent<Body>();
    ball->AddComponent<CircleCollider>()->radius = 0.2f;

    auto* onBall = ball->AddComponent<Tovani::CollisionEvents>();
    auto* onGate = gate->AddComponent<Tovani::CollisionEvents>();
    // Both sides of the trigger contact are counted: the gate hears the ball, and the ball hears
    // the gate.
    int gateEnters = 0, ballEnters = 0, landings = 0;
    onGate->TriggerEnterEvent.Add([&](Collider& c) {
        EXPECT_EQ(&c.sceneObject(), ball);
        ++gateEnters;
    });
    onBall->TriggerEnterEvent.Add([&](Collider&) { ++ballEnters; });
    onBall->CollisionEnterEvent.Add([&](const Collision& c) {
        EXPECT_EQ(c.OtherObject(), floor);
        ++landings;
    });
    // 100 steps of 0.02 make 2 seconds. The ball's centre falls from 2 to about 0.2, which takes
    // some 0.6 seconds at earth gravity, so it then rests on the floor and a landing reported
    // again would show.
    rt.StepFrames(100, 0.02f);
    EXPECT_EQ(gateEnters, 1);
    EXPECT_EQ(ballEnters, 1);
    EXPECT_EQ(landings, 1);
}

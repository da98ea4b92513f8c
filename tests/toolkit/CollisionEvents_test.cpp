#include "toolkit/CollisionEvents.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "support/Modules.h"

using namespace engine;

TEST(CollisionEventsForwarding, OnlyTheCallbacksThatAreSetHearTheirNotifications) {
    fizz::test::HeadlessRuntime rt;
    auto* events = SceneObject::Create("body")->AddComponent<Tovani::CollisionEvents>();
    auto* other = SceneObject::Create("other")->AddComponent<Collider>();
    Collision contact;
    contact.collider = other;

    int triggerEnters = 0;
    events->TriggerEnterEvent.Add([&](Collider& c) {
        EXPECT_EQ(&c, other);
        ++triggerEnters;
    });
    // The platform's contact callbacks, as the physics step calls them.
    Component* asComponent = events;
    asComponent->OnCollisionEnter(contact);
    asComponent->OnCollisionExit(contact);
    asComponent->OnTriggerExit(*other);
    asComponent->OnTriggerEnter(*other);
    EXPECT_EQ(triggerEnters, 1);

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

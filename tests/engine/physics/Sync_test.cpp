/*
 * Checks how changes made to transforms reach physics bodies, and how simulated poses come back to
 * transforms. With automatic syncing off, a change waits for SyncTransforms; with it on, the next
 * query or step picks it up. The tests also pin down what a body does with its new pose: a
 * kinematic one sweeps there during the next step, a dynamic one is placed there with its velocity
 * kept, and child colliders follow their parent's scale and placement.
 */
#include <cmath>

#include "PhysicsFixture.h"

using namespace engine;
using fizz::test::PhysicsTest;

using SyncTest = PhysicsTest;

TEST_F(SyncTest, ChildrenTravelWithAMovedParentAndFallFreelyOnceDetached) {
    auto* tube = Object("Tube", {0, 0});
    auto* group = Object("Group", {0, 0}, tube);
    auto* piece = Ball("Piece", {1, 0}, 0.1f);
    // Tube and group are unturned at the origin, so the piece's local and world positions are
    // equal until the tube turns; the check of the written-back local position relies on this.
    piece->SetParent(group);
    Physics::SetAutoSyncTransforms(false);
    Steps(10);
    const float fallen = XY(piece).y;
    EXPECT_LT(fallen, -0.1f) << "falls inside its group";
    EXPECT_NEAR(piece->transform().LocalPosition().y, fallen, 1e-5f) << "written back below its parent";

    // The tube turns a quarter about its origin, as a level does in a physics step.
    tube->transform().SetEulerAngles({0, 0, 90});
    Physics::SyncTransforms();
    Steps(1);
    // A quarter turn takes (x, y) to (-y, x), so the piece goes from (1, fallen) to (-fallen, 1).
    EXPECT_NEAR(XY(piece).x, -fallen, 1e-3f) << "carried round with it";
    // After 11 steps of 0.02 s the speed is 9.81 * 0.22, about 2.16, so this step adds a drop of
    // about 0.043.
    EXPECT_NEAR(XY(piece).y, 1 - 9.81f * 0.22f * kFrame, 1e-3f) << "and its own fall goes on";
    EXPECT_LT(piece->GetComponent<Body>()->Velocity().y, 0) << "its own fall goes on; the carry is not kept";
    // The carry covers more than one unit in a single step; kept as velocity, it would be tens of
    // units per second.
    EXPECT_GT(piece->GetComponent<Body>()->Velocity().y, -3);

    piece->DetachFromParent();
    const Vector2 released = XY(piece);
    tube->transform().SetEulerAngles({0, 0, 180});
    tube->transform().SetPosition({5, 5, 0});
    Physics::SyncTransforms();
    Steps(1);
    EXPECT_NEAR(XY(piece).x, released.x, 1e-4f) << "free now";
    EXPECT_LT(XY(piece).y, released.y);
}

TEST_F(SyncTest, WithAutomaticSyncingOffAMovedTransformsBodyStaysUntilSynced) {
    struct Case {
        const char* what;
        BodyType type;
    } cases[] = {
        {"static", BodyType::Static}, {"kinematic", BodyType::Kinematic}, {"dynamic", BodyType::Dynamic}};
    Physics::SetAutoSyncTransforms(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* o = Object(c.what, {0, 0});
        // Without gravity the dynamic body stays at the origin, so all three types can share the
        // same expectations.
        AddBody(o, c.type)->gravityScale = 0;
        AddBox(o, {1, 1});
        Steps(1);
        o->transform().SetPosition({3, 2, 0});
        Steps(5);
        Body* body = o->GetComponent<Body>();
        EXPECT_EQ(body->Position(), Vector2(0, 0));
        EXPECT_EQ(XY(o), Vector2(3, 2)) << "the change is kept, not written over";
        RaycastHit hit;
        // The ray runs along y = 0. At its new place the box spans y from 1.5 to 2.5 and would be
        // missed.
        EXPECT_TRUE(Physics::Raycast({-5, 0}, {1, 0}, hit)) << "queries see the old place";
        Physics::SyncTransforms();
        // The step is needed because a kinematic body reaches the synced pose only by moving there
        // during a step.
        Steps(1);
        EXPECT_NEAR(body->Position().x, 3, 1e-4f);
        EXPECT_NEAR(body->Position().y, 2, 1e-4f);
        // Takes the object out of the way, since the next case moves its own to the same spot.
        o->SetActive(false);
    }
}

TEST_F(SyncTest, WithAutomaticSyncingOnChangesReachBodiesBeforeTheNextStepAndQueries) {
    auto* o = Object("Crate", {0, 0});
    AddBody(o, BodyType::Static);
    AddBox(o, {1, 1});
    Steps(1);
    o->transform().SetPosition({0, 10, 0});
    RaycastHit hit;
    // No step has run since the move, so the query itself must bring the body up to date.
    EXPECT_FALSE(Physics::Raycast({-5, 0}, {1, 0}, hit));
    EXPECT_TRUE(Physics::Raycast({-5, 10}, {1, 0}, hit));
    EXPECT_EQ(o->GetComponent<Body>()->Position(), Vector2(0, 10));
}

// A thin wall moved far in one step pushes what is in its way instead of jumping over it.
TEST_F(SyncTest, AMovedKinematicBodySweepsToItsNewPoseOverTheStep) {
    Physics::SetGravity({0, 0});
    auto* wall = Object("Wall", {0, 0});
    AddBody(wall, BodyType::Kinematic);
    AddBox(wall, {0.1f, 2});
    // The ball's near side is at x = 0.4, in the wall's path from 0 to 1. Had the wall jumped, the
    // ball would still be at 0.5.
    auto* ball = Ball("Ball", {0.5f, 0}, 0.1f);
    Steps(1);

    wall->transform().SetPosition({1.0f, 0, 0});  // 50 m/s for one step
    Steps(1);
    EXPECT_FLOAT_EQ(wall->GetComponent<Body>()->Position().x, 1.0f) << "exactly where its transform is";
    EXPECT_FLOAT_EQ(XY(wall).x, 1.0f);
    EXPECT_GT(XY(ball).x, 1.1f) << "hit ahead of the wall";
    EXPECT_GT(ball->GetComponent<Body>()->Velocity().x, 10.0f);
    EXPECT_EQ(wall->GetComponent<Body>()->Velocity(), Vector2(0, 0)) << "the sweep is not kept";
    // Further steps show that the wall does not coast on after its sweep.
    Steps(5);
    EXPECT_FLOAT_EQ(XY(wall).x, 1.0f);

    // Turning works the same way: a paddle turning a quarter in one step bats the ball.
    auto* paddle = Object("Paddle", {0, -3});
    AddBody(paddle, BodyType::Kinematic);
    // The blade has no body of its own and moves with the paddle's. It reaches from the pivot to 2
    // units out.
    auto* blade = Object("Blade", {1, -3}, paddle);
    AddBox(blade, {2, 0.1f});
    // Seen from the pivot the ball is at (1.2, 0.3), about 14 degrees up, so a blade turning from
    // 0 to 60 degrees must pass through it.
    auto* target = Ball("Target", {1.2f, -2.7f}, 0.1f);
    Steps(1);
    paddle->transform().SetEulerAngles({0, 0, 60});
    Steps(1);
    const Vector2 seen = XY(target) - XY(paddle);
    EXPECT_GT(std::atan2(seen.y, seen.x) * 180 / 3.14159265f, 60.0f) << "batted ahead of the blade";
    EXPECT_NEAR(paddle->GetComponent<Body>()->Rotation(), 60, 1e-3f);
}

TEST_F(SyncTest, ADynamicBodyMovedByCodeIsPlacedThereKeepingItsVelocity) {
    Physics::SetGravity({0, 0});
    auto* ball = Ball("Ball", {0, 0});
    ball->GetComponent<Body>()->SetVelocity({1, 0});
    Steps(1);
    ball->transform().SetPosition({-4, 3, 0});
    Steps(1);
    // One step at speed 1 adds 0.02 to the place set by code.
    EXPECT_NEAR(XY(ball).x, -4 + 0.02f, 1e-5f);
    EXPECT_NEAR(XY(ball).y, 3, 1e-5f);
}

TEST_F(SyncTest, ScaleAndChildPlacementReshapeColliders) {
    auto* o = Object("Disc", {0, 0});
    AddBody(o, BodyType::Static);
    auto* disc = AddCircle(o, 0.5f);
    auto* arm = Object("Arm", {3, 0}, o);
    auto* armBox = AddBox(arm, {1, 1});
    Steps(1);
    EXPECT_FALSE(disc->OverlapPoint({0.8f, 0}));
    EXPECT_TRUE(armBox->OverlapPoint({3.4f, 0}));

    o->transform().SetLocalScale({2, 2, 1});  // radius 1 now, and the arm sits at x = 6
    Steps(1);
    EXPECT_TRUE(disc->OverlapPoint({0.8f, 0}));
    // The arm's box doubles in size too and now spans x from 5 to 7, so 6.9 is inside and the old
    // 3.4 is not.
    EXPECT_TRUE(armBox->OverlapPoint({6.9f, 0}));
    EXPECT_FALSE(armBox->OverlapPoint({3.4f, 0}));

    arm->transform().SetLocalPosition({0, 2, 0});  // moved under its body: x = 0, y = 4
    Steps(1);
    EXPECT_TRUE(armBox->OverlapPoint({0, 4}));
    EXPECT_EQ(armBox->AttachedBody(), o->GetComponent<Body>());
}

/*
 * Checks how bodies and colliders behave once a physics world steps them: falling, resting, mass,
 * forces, compound shapes, and entering or leaving the simulation. The tests build objects with
 * the shared fixture's helpers, set fields on the components, advance time with Steps, and read
 * the result back from the transform, the body or the world. Changes to fields such as mass or
 * size reach the simulation at the next step, so a test steps once before it checks their effect.
 * Switching an object off, by contrast, takes its body out at once.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/math/Quaternion.h"

using namespace engine;
using fizz::test::PhysicsTest;

using BodyTest = PhysicsTest;

TEST_F(BodyTest, ABoxFallsOntoAStaticFloorAndRestsThere) {
    Floor();
    auto* box = Object("Box", {0.3f, 3});
    auto* body = AddBody(box);
    AddBox(box, {1, 1});

    // 10 steps are 0.2 s, so the speed is about 9.81 * 0.2 = 1.96 m/s downward and the box has
    // dropped about 0.2 m, still well clear of the floor.
    Steps(10);
    EXPECT_LT(XY(box).y, 3.0f) << "it falls";
    EXPECT_LT(body->Velocity().y, -1.0f);
    // The 2.5 m fall takes about 0.7 s; the rest of these 4.8 s lets the box settle and stay still
    // long enough to fall asleep.
    Steps(240);
    EXPECT_NEAR(XY(box).y, 0.5f, 0.02f) << "on the floor, not in it";
    EXPECT_NEAR(XY(box).x, 0.3f, 1e-3f);
    EXPECT_NEAR(body->Velocity().Magnitude(), 0.0f, 1e-3f);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_EQ(body->Position(), XY(box)) << "the transform shows the simulated pose";
}

// What the authored values do to a body thrown sideways at 2 m/s for one second of game time.
TEST_F(BodyTest, AuthoredValuesShapeTheMotion) {
    // With n = 50 and dt = 0.02 the sum gives 9.81 * 0.0004 * 1275 = 5.003. For damping 2 the
    // distance is close to (2 / 2) * (1 - e^-2) = 0.86, and the tolerance covers the difference
    // made by stepping.
    struct Case {
        const char* what;
        BodyType type;
        float gravityScale, linearDamping;
        float x, y;  // after 1 s, starting at the origin
        float tolerance;
    } cases[] = {
        // Velocity first, then position, each 0.02 s step: y = -g dt² n(n+1)/2.
        {"dynamic falls along a parabola", BodyType::Dynamic, 1, 0, 2, -5.003f, 0.01f},
        {"no gravity: a straight line", BodyType::Dynamic, 0, 0, 2, 0, 1e-3f},
        {"half gravity", BodyType::Dynamic, 0.5f, 0, 2, -2.5015f, 0.01f},
        {"damping slows it", BodyType::Dynamic, 0, 2, 0.87f, 0, 0.05f},
        {"kinematic ignores gravity and keeps its speed", BodyType::Kinematic, 1, 5, 2, 0, 1e-3f},
        {"static never moves", BodyType::Static, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* o = Object(c.what, {0, 0});
        auto* body = AddBody(o, c.type);
        body->gravityScale = c.gravityScale;
        body->linearDamping = c.linearDamping;
        AddCircle(o, 0.1f);
        // The static case gets the same push, and its tolerance of 0 demands that it does not move
        // at all.
        body->SetVelocity({2, 0});
        Steps(50);
        EXPECT_NEAR(XY(o).x, c.x, c.tolerance);
        EXPECT_NEAR(XY(o).y, c.y, c.tolerance);
        // Each case starts at the origin, so the finished body has to leave the world or the next
        // one would collide with it.
        o->SetActive(false);
    }
}

TEST_F(BodyTest, MassComesFromTheBodyOrFromTheCollidersDensities) {
    auto* heavy = Object("Heavy", {0, 0});
    auto* h = AddBody(heavy);
    h->mass = 4;
    // This density must not count: without useAutoMass the body's own mass of 4 holds. The dense
    // box below weighs 1 * 2 * 3 = 6, so the same impulse of 8 gives 8 / 4 = 2 m/s here and 8 / 6
    // = 1.33 m/s there.
    AddBox(heavy, {1, 2})->density = 3;
    auto* dense = Object("Dense", {5, 0});
    auto* d = AddBody(dense);
    d->useAutoMass = true;
    AddBox(dense, {1, 2})->density = 3;
    for (Body* b : {h, d}) {
        // Without gravity the vertical speed stays 0 until the force near the end of the test, so
        // that force alone explains the final 0.04.
        b->gravityScale = 0;
        b->AddForce({8, 0}, ForceMode::Impulse);  // before it is simulated: kept for its start
    }
    Steps(1);
    EXPECT_FLOAT_EQ(h->Mass(), 4);
    EXPECT_NEAR(d->Mass(), 6, 1e-4f);
    EXPECT_NEAR(h->Velocity().x, 2, 1e-4f);
    EXPECT_NEAR(d->Velocity().x, 8.0f / 6, 1e-4f);

    h->mass = 8;  // a change reaches it at the next step
    Steps(1);
    EXPECT_FLOAT_EQ(h->Mass(), 8);
    h->AddForce({0, 16}, ForceMode::Force);  // over one 0.02 s step: 16 N * 0.02 s / 8 kg
    Steps(1);
    EXPECT_NEAR(h->Velocity().y, 0.04f, 1e-4f);
}

TEST_F(BodyTest, APushOffCentreTurnsTheBody) {
    auto* plank = Object("Plank", {0, 0});
    auto* b = AddBody(plank);
    b->gravityScale = 0;
    AddBox(plank, {2, 0.2f});
    Steps(1);
    // The impulse acts at the right end of the 2 m plank, 1 m from its centre. Up on the right
    // turns it anticlockwise, which is a positive angle about z.
    b->AddForceAtPosition({0, 1}, {1, 0}, ForceMode::Impulse);
    Steps(10);
    EXPECT_GT(b->AngularVelocity(), 10.0f) << "anticlockwise, in degrees per second";
    EXPECT_GT(plank->transform().EulerAngles().z, 1.0f);
    EXPECT_LT(plank->transform().EulerAngles().z, 90.0f);
}

TEST_F(BodyTest, PhysicsLeavesDepthAndTheOtherRotationsAsAuthored) {
    Floor();
    auto* o = Object("Tilted", {0, 2});
    o->transform().SetPosition({0, 2, 7});
    o->transform().SetEulerAngles({30, 0, 10});
    AddBody(o);
    AddBox(o, {1, 1});
    Steps(100);
    // Only x and y are compared with the authored angles; z belongs to the simulation and may
    // change as the box lands.
    const Vector3 e = o->transform().EulerAngles();
    EXPECT_FLOAT_EQ(o->transform().Position().z, 7);
    EXPECT_NEAR(e.x, 30, 1e-3f);
    EXPECT_NEAR(e.y, 0, 1e-3f);
    EXPECT_LT(XY(o).y, 1.0f) << "it fell in x-y all the same";
}

TEST_F(BodyTest, CollidersOnChildrenMakeOneCompoundBody) {
    Floor();
    auto* dumbbell = Object("Dumbbell", {0, 3});
    auto* body = AddBody(dumbbell);
    body->useAutoMass = true;
    auto* left = Object("Left", {-1, 3}, dumbbell);
    auto* right = Object("Right", {1, 3}, dumbbell);
    AddBox(left, {0.5f, 0.5f});
    AddBox(right, {0.5f, 0.5f});
    auto* loose = Object("Loose", {10, 3});  // a collider with no body above it: static
    AddBox(loose, {1, 1});

    Steps(1);
    EXPECT_EQ(body->AttachedColliders().size(), 2u);
    // Two boxes of 0.5 x 0.5 at the default density: 2 * 0.25 = 0.5.
    EXPECT_NEAR(body->Mass(), 0.5f, 1e-4f);
    EXPECT_EQ(left->GetComponent<Collider>()->AttachedBody(), body);
    EXPECT_EQ(loose->GetComponent<Collider>()->AttachedBody(), nullptr);
    EXPECT_EQ(world->BodyCount(), 3u) << "floor, dumbbell, loose";
    Steps(200);
    EXPECT_NEAR(XY(left).y, 0.25f, 0.02f);
    EXPECT_NEAR(XY(right).y, 0.25f, 0.02f);
    EXPECT_NEAR(XY(right).x - XY(left).x, 2.0f, 1e-3f) << "one rigid piece";
    EXPECT_FLOAT_EQ(XY(loose).y, 3) << "never moves";

    // Without its body the children stand alone as static colliders.
    body->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(left->GetComponent<Collider>()->AttachedBody(), nullptr);
    EXPECT_TRUE(left->GetComponent<Collider>()->IsSimulated());
    // The dumbbell's single body is gone and its two boxes count separately: floor, left, right,
    // loose.
    EXPECT_EQ(world->BodyCount(), 4u);
}

TEST_F(BodyTest, ASwitchedOffBodyLeavesTheWorldAndComesBackWhereItsTransformIs) {
    auto* ball = Ball("Ball", {0, 0});
    Steps(5);
    EXPECT_EQ(world->BodyCount(), 1u);
    ball->SetActive(false);
    EXPECT_EQ(world->BodyCount(), 0u);
    ball->transform().SetPosition({4, 4, 0});
    ball->SetActive(true);
    Steps(1);
    EXPECT_NEAR(XY(ball).x, 4, 1e-4f);
    EXPECT_NEAR(XY(ball).y, 4, 0.01f);
    // One step of gravity from rest gives -9.81 * 0.02 = -0.196 m/s. Had the speed from the first
    // five steps survived, it would be six times that.
    EXPECT_NEAR(ball->GetComponent<Body>()->Velocity().y, -9.81f * kFrame, 1e-4f) << "from rest again";
}

TEST_F(BodyTest, BodiesThatLeaveTheWorldAreSwitchedOffWithOneLogLine) {
    auto capture = std::make_shared<CaptureLogSink>();
    Log::AddSink(capture);
    world->SetWorldBounds({-50, -50}, {50, 50});
    auto* ball = Ball("Lost ball", {0, 0});
    auto* keeper = Ball("Kept ball", {5, 0});
    keeper->GetComponent<Body>()->gravityScale = 0;
    // Falling 50 m takes about 3.2 s, so 5 s also leaves time for a repeated log line to show up.
    // At about 31 m/s a step covers some 0.6 m, which is why the logged height starts with -50.
    runtime.StepSeconds(5, kFrame);
    Log::RemoveSink(capture);

    EXPECT_FALSE(ball->ActiveSelf());
    EXPECT_TRUE(keeper->ActiveSelf());
    EXPECT_EQ(world->BodyCount(), 1u);
    EXPECT_EQ(capture->Lines().size(), 1u);
    EXPECT_TRUE(capture->AnyContaining("'Lost ball' left the world at (0, -50.", LogLevel::Warning));
    EXPECT_EQ(world->LeftTheWorld(), 1);
}

TEST_F(BodyTest, ShapesTooSmallToSimulateAreLeftOutWithAnError) {
    auto capture = std::make_shared<CaptureLogSink>();
    Log::AddSink(capture);
    auto* flat = Object("Flat", {0, 0});
    AddBox(flat, {1, 0});
    auto* dot = Object("Dot", {2, 0});
    AddCircle(dot, 0.001f);
    auto* line = Object("Line", {4, 0});
    // A single point makes no segment, so there is nothing to collide with.
    line->AddComponent<EdgeCollider>()->points = {{0, 0}};
    Steps(1);
    Log::RemoveSink(capture);
    EXPECT_TRUE(
        capture->Contains("object 'Flat', component 'BoxCollider', field 'size': is too small (or scaled to "
                          "nothing): each side needs at least 0.01 m; the collider is left out of the simulation",
                          LogLevel::Error));
    EXPECT_TRUE(capture->AnyContaining("object 'Dot', component 'CircleCollider', field 'radius'", LogLevel::Error));
    EXPECT_TRUE(capture->AnyContaining("object 'Line', component 'EdgeCollider', field 'points': needs at least two",
                                       LogLevel::Error));
    EXPECT_FALSE(flat->GetComponent<Collider>()->IsSimulated());

    // Being left out is not final: the changed size is looked at again at the next step.
    flat->GetComponent<BoxCollider>()->size = {1, 1};  // mended at run time
    Steps(1);
    EXPECT_TRUE(flat->GetComponent<Collider>()->IsSimulated());
}

/*
 * Covers what objects hear when they touch: triggers, solid hits, layer filtering, and callbacks
 * that change the world or throw. Listen attaches a recorder whose text goes into the shared
 * `lines`, in order of arrival, while details of solid hits stay in that recorder's own `hits`.
 * Tests with several cases therefore clear `lines` between them and destroy their objects, so that
 * one case cannot colour the next. Most of them let a ball fall into or onto a box at the origin.
 */
#include <functional>

#include "PhysicsFixture.h"
#include "engine/physics/PhysicsSettings.h"

using namespace engine;
using fizz::test::ContactLog;
using fizz::test::PhysicsTest;

using ContactsTest = PhysicsTest;

TEST_F(ContactsTest, ATriggerReportsEnterAndExitOnceEachToBothObjects) {
    auto* gate = Object("Gate", {0, 0});
    AddBox(gate, {4, 1}, true);
    Listen(gate);
    auto* ball = Ball("Ball", {0, 2});
    Listen(ball);
    // In 1.5 s the ball falls about 11 m, straight through the gate and out below. The exact list
    // fixes both the number of reports and their order, the gate hearing each event before the
    // ball.
    runtime.StepSeconds(1.5f, kFrame);

    EXPECT_LT(XY(ball).y, -3.0f) << "a trigger stops nothing";
    EXPECT_EQ(lines, (std::vector<std::string>{"Gate: enter Ball", "Ball: enter Gate", "Gate: exit Ball",
                                               "Ball: exit Gate"}));
}

TEST_F(ContactsTest, ATriggerTurnedSolidStopsBodiesAndReportsNothingMore) {
    auto* mouth = Object("Mouth", {0, 0});
    auto* box = AddBox(mouth, {4, 1}, true);
    Listen(mouth);
    // Without gravity this ball stays inside the trigger, so it is still overlapping when the box
    // turns solid. Falling drops only about 0.01 in the first two steps and has not reached the
    // box, so just one enter is expected.
    auto* inside = Ball("Inside", {-1, 0.2f});
    inside->GetComponent<Body>()->gravityScale = 0;
    auto* falling = Ball("Falling", {1, 3});
    Steps(2);
    EXPECT_EQ(lines, std::vector<std::string>{"Mouth: enter Inside"});

    box->isTrigger = false;  // at run time, as a level closes a tube
    lines.clear();
    runtime.StepSeconds(3, kFrame);
    // The top of the box is at 0.5 and the ball's radius is 0.25.
    EXPECT_NEAR(XY(falling).y, 0.75f, 0.02f) << "rests on top";
    // The lines are searched instead of compared with an empty list, because hits are legitimate
    // once the box is solid. Only trigger reports are ruled out, including an exit for the ball
    // that was already inside.
    for (const auto& l : lines) EXPECT_EQ(l.find("enter"), std::string::npos) << l;
    for (const auto& l : lines) EXPECT_EQ(l.find("exit"), std::string::npos) << l;
    EXPECT_EQ(Count("Mouth: hit Falling"), 1) << "a wall now";
}

TEST_F(ContactsTest, ACollisionTellsBothSidesWhereAndHowHard) {
    auto* floor = Floor();
    auto* floorLog = Listen(floor);
    auto* ball = Ball("Ball", {2, 1.25f});  // falls 1 m before it touches
    auto* ballLog = Listen(ball);
    runtime.StepSeconds(2, kFrame);

    ASSERT_EQ(floorLog->hits.size(), 1u);
    ASSERT_EQ(ballLog->hits.size(), 1u);
    const Collision& onFloor = floorLog->hits[0];
    const Collision& onBall = ballLog->hits[0];
    // Seen from the listener, `collider` and `body` are the other party and `otherCollider` is its
    // own.
    EXPECT_EQ(onFloor.collider.Get(), ball->GetComponent<Collider>());
    EXPECT_EQ(onFloor.otherCollider.Get(), floor->GetComponent<Collider>());
    EXPECT_EQ(onFloor.body.Get(), ball->GetComponent<Body>());
    EXPECT_EQ(onBall.body.Get(), nullptr) << "the floor is static";
    ASSERT_EQ(onFloor.contacts.size(), 1u);
    EXPECT_NEAR(onFloor.contacts[0].point.x, 2, 0.01f);
    EXPECT_NEAR(onFloor.contacts[0].point.y, 0, 0.02f);
    EXPECT_NEAR(onFloor.contacts[0].normal.y, 1, 1e-4f) << "out of the floor, toward the ball";
    EXPECT_NEAR(onBall.contacts[0].normal.y, -1, 1e-4f) << "out of the ball, toward the floor";
    // The ball's underside starts at 1.25 - 0.25 = 1, so the speed is sqrt(2 * 9.81 * 1) = 4.43.
    // One step changes it by about 0.2, so the moment of contact can shift the reading, hence the
    // tolerance. Each side sees the other's motion relative to itself, which flips the sign.
    EXPECT_NEAR(onFloor.relativeVelocity.y, -4.43f, 0.15f) << "sqrt(2 g h), downward";
    EXPECT_NEAR(onBall.relativeVelocity.y, 4.43f, 0.15f);
    EXPECT_EQ(Count("Floor: part Ball"), 0) << "still resting";
}

TEST_F(ContactsTest, LayersThatDoNotCollidePassThroughEachOther) {
    struct Case {
        const char* what;
        bool collide;
        bool floorIsTrigger;
        bool stops;
        int reports;  // enters heard by the floor
    } cases[] = {
        {"colliding layers", true, false, true, 1},
        {"ignored layers", false, false, false, 0},
        {"ignored layers, trigger", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets the pair afresh, so the matrix left by the case before does not matter.
        Physics::IgnoreLayerCollision(2, 5, !c.collide);
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(5, 2), !c.collide) << "one matrix, both ways";
        auto* floor = Object("Floor", {0, -0.5f});
        floor->SetLayer(5);
        AddBox(floor, {4, 1}, c.floorIsTrigger);
        auto* log = Listen(floor);
        auto* ball = Ball("Ball", {0, 1});
        ball->SetLayer(2);
        lines.clear();
        runtime.StepSeconds(1.5f, kFrame);
        // The floor's top is at 0, so a stopped ball rests near 0.25, while one that passes is
        // some 10 m down by now.
        EXPECT_EQ(XY(ball).y > -0.5f, c.stops);
        // A solid floor records a hit and a trigger floor records an enter line, so the sum counts
        // either kind.
        EXPECT_EQ(static_cast<int>(log->hits.size()) + Count("Floor: enter Ball"), c.reports);
        // Both must go now, or the next case would run with this floor and ball still in place.
        DestroyImmediate(floor);
        DestroyImmediate(ball);
    }
}

TEST_F(ContactsTest, ALayerChangedAtRunTimeEndsTheContactAtTheNextStep) {
    Floor();
    auto* ball = Ball("Ball", {0, 0.25f});
    Steps(10);
    EXPECT_NEAR(XY(ball).y, 0.25f, 0.02f);
    // Ignoring layers 0 and 7 changes nothing until the ball moves to 7 on the next line. In the
    // 20 steps that follow, free fall covers about 0.8 m, which takes it well below the surface it
    // was resting on.
    Physics::IgnoreLayerCollision(0, 7);
    ball->SetLayer(7);
    Steps(20);
    EXPECT_LT(XY(ball).y, 0.0f) << "falls through now";
}

TEST_F(ContactsTest, SwitchedOffObjectsNeitherCollideNorReport) {
    auto* gate = Object("Gate", {0, 0});
    AddBox(gate, {4, 1}, true);
    Listen(gate);
    auto* ball = Ball("Ball", {0, 0});
    Steps(1);
    ASSERT_EQ(lines, std::vector<std::string>{"Gate: enter Ball"});
    ball->SetActive(false);  // inside the trigger: no exit is reported for it
    Steps(5);
    // The gate's collider goes off before the ball comes back in the same place. Otherwise the
    // ball would overlap a live trigger again, and a second enter could be reported.
    gate->GetComponent<Collider>()->SetEnabled(false);
    ball->SetActive(true);
    Steps(5);
    EXPECT_EQ(lines, std::vector<std::string>{"Gate: enter Ball"});
}

// Whatever a callback does to the world takes effect after the step and leaves it sound (the
// sanitizer build checks the "sound").
TEST_F(ContactsTest, CallbacksMayDestroySwitchOffDetachAndCreate) {
    // Hands each enter to a stored function, so a case in the table needs only a lambda and not a
    // component of its own.
    struct Reaction : Component {
        std::function<void(Collider&)> react;
        void OnTriggerEnter(Collider& other) override { react(other); }
    };
    struct Case {
        const char* what;
        std::function<void(Collider& other, SceneObject& self)> act;
    } cases[] = {
        {"destroy the other now", [](Collider& o, SceneObject&) { DestroyImmediate(&o.sceneObject()); }},
        {"switch itself off", [](Collider&, SceneObject& s) { s.SetActive(false); }},
        {"destroy the other's collider now", [](Collider& o, SceneObject&) { DestroyImmediate(&o); }},
        {"destroy both at the frame's end",
         [](Collider& o, SceneObject& s) {
             Destroy(&o.sceneObject());
             Destroy(&s);
         }},
        {"switch the other off", [](Collider& o, SceneObject&) { o.sceneObject().SetActive(false); }},
        {"detach the other", [](Collider& o, SceneObject&) { o.sceneObject().DetachFromParent(); }},
        {"create a body",
         [](Collider& other, SceneObject& s) {
             // A spawned body appears inside the gate and sets it off as well. Without this return
             // each one would spawn another, without end.
             if (other.sceneObject().Name() == "Spawned") return;
             auto* o = SceneObject::Create("Spawned");
             o->transform().SetPosition(s.transform().Position());
             o->AddComponent<Body>();
             o->AddComponent<CircleCollider>()->radius = 0.1f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* holder = Object("Holder", {0, 1});
        // Two sensors on the same spot, three balls into them in the same step: many events at once.
        std::vector<Ref<SceneObject>> gates;
        int reactions = 0;
        for (int i = 0; i < 2; ++i) {
            auto* gate = Object("Gate", {0, 0});
            AddBox(gate, {4, 1}, true);
            // `gate` is captured by value because the variable ends with this turn of the loop.
            // `c` and `reactions` may be captured by reference, since the gates are destroyed
            // before either goes away.
            gate->AddComponent<Reaction>()->react = [&, gate](Collider& other) {
                ++reactions;
                c.act(other, *gate);
            };
            Listen(gate);
            // Kept as a Ref and not a raw pointer, because one of the cases destroys the gate
            // itself during the run.
            gates.push_back(gate);
        }
        // The balls start just above the trigger, 0.9 - 0.25 = 0.65 against a top of 0.5, and at
        // equal height, so they enter together. At 1 apart they do not touch one another. The
        // parent gives the detach case something to detach from.
        for (float x : {-1.0f, 0.0f, 1.0f}) Ball("Ball", {x, 0.9f}, 0.25f)->SetParent(holder);
        runtime.StepSeconds(1, kFrame);
        // Guards against a case that passes only because its callback never ran.
        EXPECT_GT(reactions, 0);
        // The second run steps the world on after the changes, so leftovers of a removed object
        // have a chance to show.
        runtime.StepSeconds(1, kFrame);
        DestroyImmediate(holder);
        for (const auto& g : gates) DestroyImmediate(g.Get());
        // Spawned bodies joined the world; nothing of the removed objects is left in it.
        while (auto* left = SceneObject::FindWithTag("Untagged", true)) {
            if (left->Name() == "Spawned") {
                EXPECT_TRUE(left->GetComponent<Body>()->IsSimulated());
            }
            // Destroying each object found is also what ends the loop, since the search would
            // otherwise return it again. The sweep picks up detached and spawned objects, which
            // did not go with the holder.
            DestroyImmediate(left);
        }
        EXPECT_EQ(world->BodyCount(), 0u);
        lines.clear();
    }
}

TEST_F(ContactsTest, ACallbackThatThrowsIsLoggedAndTheOthersStillHearIt) {
    struct Thrower : Component {
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("bad piece"); }
    };
    auto capture = std::make_shared<CaptureLogSink>();
    Log::AddSink(capture);
    auto* gate = Object("Gate", {0, 0});
    AddBox(gate, {4, 1}, true);
    // The thrower shares the gate with a recorder. The enter line counted at the end shows that
    // the exception did not stop the delivery to the rest.
    gate->AddComponent<Thrower>();
    Listen(gate);
    // At 0.2 the ball already overlaps the gate, so two steps are enough for the enter.
    Ball("Ball", {0, 0.2f});
    Steps(2);
    Log::RemoveSink(capture);
    EXPECT_TRUE(capture->AnyContaining("bad piece (", LogLevel::Error));
    EXPECT_TRUE(capture->AnyContaining("OnTriggerEnter on 'Gate'", LogLevel::Error));
    EXPECT_EQ(Count("Gate: enter Ball"), 1);
}

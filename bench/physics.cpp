// A pour of 400 liquid pieces from a turning tube into a cup, 7 s of game time (350 fixed steps).
//   BM_Bridge:    the game's way: scene objects with Body, BoxCollider and CircleCollider
//                 components, the pieces children of liquid groups under a kinematic tube that a
//                 component turns in FixedUpdate and syncs (carrying the pieces while they are
//                 parented), a mouth trigger whose callback detaches them, a cup trigger counting
//                 them, poses written back to 400 transforms every step; the whole runtime loop.
//   BM_RawBox2D:  the same bodies and shapes in a bare b2World stepped the same 350 times with the
//                 same motion done by hand: the tube turned by the velocity that reaches its next
//                 angle, the pieces still inside it carried along for the step, released when they
//                 touch the mouth sensor, the cup's sensor counting.
// Both build their scene before the timed part. The two run in alternating rounds and the ratio
// printed last is the median of the paired ratios bridge / raw (CPU time).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "bench/support/RatioMain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Smoothing.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace engine;

constexpr int kPieces = 400, kColumns = 12, kSteps = 350;
constexpr float kDt = 0.02f;
constexpr float kRadius = 0.045f, kPieceMass = 0.01f, kFriction = 0.05f, kWallFriction = 0.1f;
constexpr float kHalfWidth = 0.6f, kHalfHeight = 1.8f, kWall = 0.1f;
const b2Vec2 kPivot{0, 2.5f};
constexpr float kCupLeft = -5, kCupRight = 2.5f, kCupBottom = -4, kCupRim = -0.2f;

// The level's tilt: the tube damped toward a finger target that, after half a second, circles
// at 270 degrees a second up to 160 degrees.
float NextAngle(float angle, float& velocity, int step) {
    const float t = static_cast<float>(step) * kDt;
    const float target = std::clamp((t - 0.5f) * 270.0f, 0.0f, 160.0f);
    return SmoothDampAngle(angle, target, velocity, 0.075f, kDt);
}

b2Vec2 PieceLocal(int n) {
    const int row = n / kColumns, column = n % kColumns;
    return {-kHalfWidth + 0.05f + 0.0995f * static_cast<float>(column),
            -kHalfHeight + 0.05f + 0.095f * static_cast<float>(row)};
}

struct Wall {
    b2Vec2 centre, size;
};
const Wall kWalls[] = {{{-kHalfWidth - kWall / 2, -kWall / 2}, {kWall, 2 * kHalfHeight + kWall}},
                       {{kHalfWidth + kWall / 2, -kWall / 2}, {kWall, 2 * kHalfHeight + kWall}},
                       {{0, -kHalfHeight - kWall / 2}, {2 * kHalfWidth + 2 * kWall, kWall}}};
const Wall kMouth{{0, kHalfHeight - 0.2f}, {2 * kHalfWidth, 0.4f}};
const Wall kCupInside{{(kCupLeft + kCupRight) / 2, (kCupBottom + kCupRim) / 2 - 0.3f},
                      {kCupRight - kCupLeft - 0.2f, kCupRim - kCupBottom - 0.8f}};

bool InsideCup(float x, float y) {
    return x > kCupLeft && x < kCupRight && y > kCupBottom && y < kCupRim;
}

// --- the bridge ---

struct Release : Component {
    void OnTriggerEnter(Collider& other) override {
        if (other.sceneObject().Tag() == "Liquid") other.sceneObject().DetachFromParent();
    }
};

struct Counter : Component {
    int count = 0;
    void OnTriggerEnter(Collider& other) override { count += other.sceneObject().Tag() == "Liquid"; }
};

struct Tilt : Component {
    float angle = 0, velocity = 0;
    int step = 0;
    void FixedUpdate() override {
        angle = NextAngle(angle, velocity, step++);
        transform().SetEulerAngles({0, 0, angle});
        Physics::SyncTransforms();
    }
};

BoxCollider* AddWall(SceneObject* parent, const Wall& w) {
    auto* o = SceneObject::Create("Wall", parent);
    o->transform().SetLocalPosition({w.centre.x, w.centre.y, 0});
    auto* box = o->AddComponent<BoxCollider>();
    box->size = {w.size.x, w.size.y};
    box->friction = kWallFriction;
    return box;
}

struct BridgeScene {
    Runtime runtime;
    Counter* cup = nullptr;
    SceneObject* tube = nullptr;
    std::vector<SceneObject*> pieces;

    BridgeScene() {
        runtime.Install<PhysicsWorld>(PhysicsSettings{});
        Physics::SetAutoSyncTransforms(false);
        tube = SceneObject::Create("Tube");
        tube->transform().SetPosition({kPivot.x, kPivot.y, 0});
        tube->AddComponent<Body>()->bodyType = BodyType::Kinematic;
        for (const Wall& w : kWalls) AddWall(tube, w);
        auto* mouth = AddWall(tube, kMouth);
        mouth->isTrigger = true;
        mouth->sceneObject().AddComponent<Release>();
        SceneObject* group = nullptr;
        for (int n = 0; n < kPieces; ++n) {
            if (n % 100 == 0) group = SceneObject::Create("Group", tube);
            auto* piece = SceneObject::Create("Piece", group);
            piece->SetTag("Liquid");
            const b2Vec2 at = PieceLocal(n);
            piece->transform().SetLocalPosition({at.x, at.y, 0});
            piece->AddComponent<Body>()->mass = kPieceMass;
            auto* circle = piece->AddComponent<CircleCollider>();
            circle->radius = kRadius;
            circle->friction = kFriction;
            pieces.push_back(piece);
        }
        auto* cupObject = SceneObject::Create("Cup");
        cupObject->AddComponent<EdgeCollider>()->points = {
            {kCupLeft, kCupRim}, {kCupLeft, kCupBottom}, {kCupRight, kCupBottom}, {kCupRight, kCupRim}};
        auto* inside = SceneObject::Create("Cup inside");
        inside->transform().SetPosition({kCupInside.centre.x, kCupInside.centre.y, 0});
        auto* sensor = inside->AddComponent<BoxCollider>();
        sensor->size = {kCupInside.size.x, kCupInside.size.y};
        sensor->isTrigger = true;
        cup = inside->AddComponent<Counter>();
        tube->AddComponent<Tilt>();
        runtime.Step(0);  // Start, and nothing simulated yet
    }
    void Run() {
        for (int i = 0; i < kSteps; ++i) runtime.Step(kDt);
    }
    int InCup() const {
        int n = 0;
        for (const SceneObject* p : pieces)
            n += InsideCup(p->transform().Position().x, p->transform().Position().y);
        return n;
    }
};

// --- raw Box2D ---

// The mouth releases a piece (it stops travelling with the tube); the cup counts what comes in.
struct RawListener : b2ContactListener {
    const b2Fixture* cup = nullptr;
    const b2Fixture* mouth = nullptr;
    int count = 0;
    std::vector<b2Body*> released;
    void BeginContact(b2Contact* c) override {
        const b2Fixture* a = c->GetFixtureA();
        const b2Fixture* b = c->GetFixtureB();
        count += a == cup || b == cup;
        if (a == mouth) released.push_back(c->GetFixtureB()->GetBody());
        if (b == mouth) released.push_back(c->GetFixtureA()->GetBody());
    }
};

// What a hand-written Box2D game does for the same pour: the tube turned by the velocity that
// reaches its next angle in one step, the pieces still inside it given the tube's motion for that
// step (and relieved of it after), pieces released when they touch the mouth sensor.
struct RawScene {
    b2World world{b2Vec2(0, -9.81f)};
    RawListener listener;
    b2Body* tube = nullptr;
    struct Piece {
        b2Body* body;
        bool carried = true;
        b2Vec2 carry{0, 0};
        float carryAngular = 0;
    };
    std::vector<Piece> pieces;
    float angle = 0, velocity = 0;

    static b2Fixture* AddBox(b2Body* body, const Wall& w, float friction, bool sensor) {
        b2PolygonShape shape;
        shape.SetAsBox(w.size.x / 2, w.size.y / 2, w.centre, 0);
        b2FixtureDef def;
        def.shape = &shape;
        def.friction = friction;
        def.isSensor = sensor;
        def.density = sensor ? 0 : 1;
        return body->CreateFixture(&def);
    }

    RawScene() {
        world.SetContactListener(&listener);
        b2BodyDef tubeDef;
        tubeDef.type = b2_kinematicBody;
        tubeDef.position = kPivot;
        tube = world.CreateBody(&tubeDef);
        for (const Wall& w : kWalls) AddBox(tube, w, kWallFriction, false);
        listener.mouth = AddBox(tube, kMouth, kWallFriction, true);
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef pieceDef;
        pieceDef.shape = &circle;
        pieceDef.friction = kFriction;
        pieceDef.density = kPieceMass / (b2_pi * kRadius * kRadius);
        for (int n = 0; n < kPieces; ++n) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = kPivot + PieceLocal(n);
            b2Body* body = world.CreateBody(&def);
            body->CreateFixture(&pieceDef);
            pieces.push_back({body});
        }
        b2BodyDef cupDef;
        b2Body* cup = world.CreateBody(&cupDef);
        const b2Vec2 outline[] = {
            {kCupLeft, kCupRim}, {kCupLeft, kCupBottom}, {kCupRight, kCupBottom}, {kCupRight, kCupRim}};
        for (int i = 0; i < 3; ++i) {
            b2EdgeShape edge;
            edge.SetTwoSided(outline[i], outline[i + 1]);
            cup->CreateFixture(&edge, 0);
        }
        b2BodyDef insideDef;
        insideDef.position = kCupInside.centre;
        b2Body* inside = world.CreateBody(&insideDef);
        listener.cup = AddBox(inside, {{0, 0}, kCupInside.size}, 0.2f, true);
    }

    void Step(int i) {
        const float next = NextAngle(angle, velocity, i);
        const float from = tube->GetAngle(), to = from + std::remainder(next - angle, 360.0f) * b2_pi / 180;
        angle = next;
        const b2Transform before = tube->GetTransform();
        const b2Transform after(tube->GetPosition(), b2Rot(to));
        tube->SetAngularVelocity((to - from) / kDt);
        for (Piece& p : pieces) {
            if (!p.carried) continue;
            const b2Vec2 target = b2Mul(after, b2MulT(before, p.body->GetPosition()));
            p.carry = (1 / kDt) * (target - p.body->GetPosition());
            p.carryAngular = (to - from) / kDt;
            p.body->SetLinearVelocity(p.body->GetLinearVelocity() + p.carry);
            p.body->SetAngularVelocity(p.body->GetAngularVelocity() + p.carryAngular);
        }
        world.Step(kDt, 8, 3);
        tube->SetTransform(tube->GetPosition(), to);
        tube->SetAngularVelocity(0);
        for (Piece& p : pieces) {
            if (!p.carried) continue;
            p.body->SetLinearVelocity(p.body->GetLinearVelocity() - p.carry);
            p.body->SetAngularVelocity(p.body->GetAngularVelocity() - p.carryAngular);
        }
        for (b2Body* b : listener.released)
            for (Piece& p : pieces)
                if (p.body == b) p.carried = false;
        listener.released.clear();
    }
    void Run() {
        for (int i = 0; i < kSteps; ++i) Step(i);
    }
    int InCup() const {
        int n = 0;
        for (const Piece& p : pieces) n += InsideCup(p.body->GetPosition().x, p.body->GetPosition().y);
        return n;
    }
};

void BM_RawBox2D(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<RawScene>();
        state.ResumeTiming();
        scene->Run();
        state.PauseTiming();
        state.counters["cup_entries"] = scene->listener.count;
        state.counters["in_cup"] = scene->InCup();
        scene.reset();
        state.ResumeTiming();
    }
}

void BM_Bridge(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<BridgeScene>();
        state.ResumeTiming();
        scene->Run();
        state.PauseTiming();
        state.counters["cup_entries"] = scene->cup->count;
        state.counters["in_cup"] = scene->InCup();
        scene.reset();
        state.ResumeTiming();
    }
}

// Each run is one whole pour; rounds alternate the two sides (see bench/support/RatioMain.h).
BENCHMARK(BM_RawBox2D)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Bridge)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunRatio(argc, argv, "BM_RawBox2D", "BM_Bridge");
}

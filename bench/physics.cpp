// A pour of liquid pieces from a turning tube into a cup, 7 s of game time (350 fixed steps), at a
// shipped level's piece count (120: the levels hold 70-152), at 400 and at 800. The pieces are the
// levels' own (5.5 cm radius, their mass, friction, bounciness and damping), 28 rows of them at
// most, so that a bigger pour is a wider tube.
//   BM_Bridge/N:   the game's way: scene objects with Body, BoxCollider and CircleCollider
//                  components, the pieces children of liquid groups under a kinematic tube that a
//                  component turns in FixedUpdate and syncs (carrying the pieces while they are
//                  parented), a mouth trigger whose callback detaches them, a cup trigger counting
//                  them, poses written back to N transforms every step; the whole runtime loop.
//   BM_RawBox2D/N: the same bodies and shapes in a bare b2World stepped the same 350 times with the
//                  same motion done by hand: the tube turned by the velocity that reaches its next
//                  angle, the pieces still inside it carried along for the step, released when they
//                  touch the mouth sensor, the cup's sensor counting.
// Both build their scene before the timed part. Sides run in alternating rounds (RatioMain.h):
//   - Box2D's scaling: BM_RawBox2D/800 against /400 (goal: at most 2.5, twice the pieces).
//   - the bridge at 400 pieces, then at the shipped count, each with its overhead per step in us;
//     the ratio printed last is the shipped count's (goal at most 1.10).
// What a regression moves: at the shipped count Box2D steps a pour in ~155 us and the bridge adds
// ~14 us (ratio ~1.09), the overhead printed beside the ratio; the bridge's own work 10 % slower
// moves the ratio by ~0.01 and the overhead by ~1.4 us, the whole measured side 10 % slower
// (Box2D's part too, e.g. margins that no longer fit) moves it by ~0.11. At 400 the overhead is
// ~4 % of the step. The scaling ratio (~2.4) moves by a tenth of itself (~0.24) when the
// 800-piece pour alone gets 10 % slower.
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

constexpr int kShipped = 120, kSteps = 350, kMostRows = 28;
constexpr float kDt = 0.02f;
// A level's piece.
constexpr float kRadius = 0.055f, kPieceMass = 0.01f, kFriction = 0.2f, kBounciness = 0.05f, kDamping = 0.4f;
constexpr float kSpacing = 0.12f, kWallFriction = 0.1f;
constexpr float kHalfHeight = 1.8f, kWall = 0.1f;
const b2Vec2 kPivot{0, 2.5f};
constexpr float kCupLeft = -5, kCupRight = 2.5f, kCupBottom = -4, kCupRim = -0.2f;

// The tube's shape for a pour of `pieces`.
struct Tube {
    int pieces, columns;
    float halfWidth;
    explicit Tube(int n) : pieces(n), columns((n + kMostRows - 1) / kMostRows), halfWidth(columns * kSpacing / 2 + 0.01f) {}
};

// The level's tilt: the tube damped toward a finger target that, after half a second, circles
// at 270 degrees a second up to 160 degrees.
float NextAngle(float angle, float& velocity, int step) {
    const float t = static_cast<float>(step) * kDt;
    const float target = std::clamp((t - 0.5f) * 270.0f, 0.0f, 160.0f);
    return SmoothDampAngle(angle, target, velocity, 0.075f, kDt);
}

b2Vec2 PieceLocal(const Tube& tube, int n) {
    const int row = n / tube.columns, column = n % tube.columns;
    return {-tube.halfWidth + kSpacing / 2 + 0.005f + kSpacing * static_cast<float>(column),
            -kHalfHeight + kSpacing / 2 + 0.005f + kSpacing * static_cast<float>(row)};
}

struct Wall {
    b2Vec2 centre, size;
};
std::vector<Wall> WallsOf(const Tube& t) {
    return {{{-t.halfWidth - kWall / 2, -kWall / 2}, {kWall, 2 * kHalfHeight + kWall}},
            {{t.halfWidth + kWall / 2, -kWall / 2}, {kWall, 2 * kHalfHeight + kWall}},
            {{0, -kHalfHeight - kWall / 2}, {2 * t.halfWidth + 2 * kWall, kWall}}};
}
Wall MouthOf(const Tube& t) {
    return {{0, kHalfHeight - 0.2f}, {2 * t.halfWidth, 0.4f}};
}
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

    explicit BridgeScene(const Tube& shape) {
        runtime.Install<PhysicsWorld>(PhysicsSettings{});
        Physics::SetAutoSyncTransforms(false);
        tube = SceneObject::Create("Tube");
        tube->transform().SetPosition({kPivot.x, kPivot.y, 0});
        tube->AddComponent<Body>()->bodyType = BodyType::Kinematic;
        for (const Wall& w : WallsOf(shape)) AddWall(tube, w);
        auto* mouth = AddWall(tube, MouthOf(shape));
        mouth->isTrigger = true;
        mouth->sceneObject().AddComponent<Release>();
        SceneObject* group = nullptr;
        for (int n = 0; n < shape.pieces; ++n) {
            if (n % 30 == 0) group = SceneObject::Create("Group", tube);  // a level's group holds 20-40
            auto* piece = SceneObject::Create("Piece", group);
            piece->SetTag("Liquid");
            const b2Vec2 at = PieceLocal(shape, n);
            piece->transform().SetLocalPosition({at.x, at.y, 0});
            auto* body = piece->AddComponent<Body>();
            body->mass = kPieceMass;
            body->linearDamping = kDamping;
            auto* circle = piece->AddComponent<CircleCollider>();
            circle->radius = kRadius;
            circle->friction = kFriction;
            circle->bounciness = kBounciness;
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

    explicit RawScene(const Tube& shape) {
        world.SetContactListener(&listener);
        b2BodyDef tubeDef;
        tubeDef.type = b2_kinematicBody;
        tubeDef.position = kPivot;
        tube = world.CreateBody(&tubeDef);
        for (const Wall& w : WallsOf(shape)) AddBox(tube, w, kWallFriction, false);
        listener.mouth = AddBox(tube, MouthOf(shape), kWallFriction, true);
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef pieceDef;
        pieceDef.shape = &circle;
        pieceDef.friction = kFriction;
        pieceDef.restitution = kBounciness;
        pieceDef.density = kPieceMass / (b2_pi * kRadius * kRadius);
        for (int n = 0; n < shape.pieces; ++n) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.linearDamping = kDamping;
            def.position = kPivot + PieceLocal(shape, n);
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
    // Box2D's pairs of fat boxes that overlap, those of them touching, summed over the steps.
    double pairs = 0, touching = 0;
    void Run() {
        for (int i = 0; i < kSteps; ++i) {
            Step(i);
            pairs += world.GetContactCount();
            for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext()) touching += c->IsTouching();
        }
    }
    int Awake() const {
        int n = 0;
        for (const Piece& p : pieces) n += p.body->IsAwake();
        return n;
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
        auto scene = std::make_unique<RawScene>(Tube(static_cast<int>(state.range(0))));
        state.ResumeTiming();
        scene->Run();
        state.PauseTiming();
        state.counters["cup_entries"] = scene->listener.count;
        state.counters["in_cup"] = scene->InCup();
        state.counters["pairs"] = scene->pairs / kSteps;
        state.counters["touching"] = scene->touching / kSteps;
        state.counters["awake"] = scene->Awake();
        scene.reset();
        state.ResumeTiming();
    }
}

void BM_Bridge(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<BridgeScene>(Tube(static_cast<int>(state.range(0))));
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
BENCHMARK(BM_RawBox2D)->Arg(kShipped)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Bridge)->Arg(kShipped)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bridge against Box2D alone at one piece count, and its overhead per step (us, median).
double BridgeRatio(int pieces, int rounds) {
    const std::string raw = "BM_RawBox2D/" + std::to_string(pieces), bridge = "BM_Bridge/" + std::to_string(pieces);
    const auto pairs = bench::PairedRuns(raw.c_str(), bridge.c_str(), rounds);
    std::vector<double> overhead, alone;
    for (const auto& p : pairs) {
        overhead.push_back((p.measured - p.baseline) * 1000 / kSteps);
        alone.push_back(p.baseline * 1000 / kSteps);
    }
    const double ratio = bench::RatioOf(pairs, raw.c_str(), bridge.c_str());
    if (ratio > 0)
        std::printf("%d pieces: the bridge's overhead %.1f us per step (Box2D alone %.1f us), ratio %.2f\n", pieces,
                    bench::Median(overhead), bench::Median(alone), ratio);
    return ratio;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = bench::InitRatio(argc, argv);
    const double scaling = bench::PairedRatio("BM_RawBox2D/400", "BM_RawBox2D/800", rounds);
    std::printf("Box2D per step, 800 pieces against 400: %.2f (goal at most 2.5)\n", scaling);
    const double at400 = BridgeRatio(400, rounds);
    const double shipped = BridgeRatio(kShipped, rounds);
    benchmark::Shutdown();
    if (scaling <= 0 || at400 <= 0 || shipped <= 0) {
        std::printf("ratio: n/a (a side did not run)\n");
        return 1;
    }
    std::printf("ratio: %.2f\n", shipped);
    return 0;
}

// A real-sized pour: a kinematic tube of 240 liquid pieces in four groups, tipped over a cup as
// fast as the level's pour motion can turn it, pieces released at the mouth as the level does; and
// one of 800 in a tube as wide as it needs, where Box2D's fat boxes crowd the most.
#include <cmath>
#include <cstring>
#include <set>

#include "PhysicsFixture.h"
#include "engine/math/Smoothing.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

constexpr float kRadius = 0.045f;
constexpr float kInnerHalfHeight = 1.5f, kWall = 0.1f;

// How many pieces, in rows of how many; the tube is as wide as a row.
struct PourSize {
    int groups, perGroup, columns;
    int Pieces() const { return groups * perGroup; }
    float InnerHalfWidth() const { return 0.05f * static_cast<float>(columns); }
};
constexpr PourSize kShipped{4, 60, 10}, kLarge{8, 100, 27};
const Vector2 kPivot{0, 2};
// The cup: an open box from x = -4 to 2, bottom at y = -3, rim at y = 0.
constexpr float kCupLeft = -4, kCupRight = 2, kCupBottom = -3, kCupRim = 0;

// Frees a piece from its group when it reaches the mouth, and counts it (once: a freed piece may
// tumble back into the mouth before it falls).
struct Release : Component {
    std::set<std::string> released;
    void OnTriggerEnter(Collider& other) override {
        if (other.sceneObject().Tag() != "Liquid") return;
        released.insert(other.sceneObject().Name());
        other.sceneObject().DetachFromParent();
    }
};

// The cup's trigger: which pieces came in (a piece may bob in and out of it as the pile settles).
struct Count : Component {
    std::set<std::string> seen;
    void OnTriggerEnter(Collider& other) override {
        if (other.sceneObject().Tag() == "Liquid") seen.insert(other.sceneObject().Name());
    }
};

// The level's tilt step: the tube's angle damped toward the finger's target, then synced at once.
struct Tilt : Component {
    float target = 0, velocity = 0, startAt = 0.5f, finalAngle = 160;
    void FixedUpdate() override {
        if (Time::Seconds() >= startAt) target = finalAngle;  // the finger flicks all the way at once
        Transform& t = transform();
        const float z = SmoothDampAngle(t.EulerAngles().z, target, velocity, 0.075f, Time::DeltaTime());
        t.SetEulerAngles({0, 0, z});
        Physics::SyncTransforms();
    }
};

struct Pour {
    PourSize size;
    SceneObject* tube = nullptr;
    std::vector<SceneObject*> pieces;
    Release* mouth = nullptr;
    Count* cup = nullptr;
    Tilt* tilt = nullptr;
};

SceneObject* Make(const std::string& name, Vector2 at, SceneObject* parent = nullptr) {
    auto* o = SceneObject::Create(name, parent);
    o->transform().SetPosition({at.x, at.y, 0});
    return o;
}

BoxCollider* Wall(SceneObject* parent, const std::string& name, Vector2 localCentre, Vector2 size) {
    auto* o = SceneObject::Create(name, parent);
    o->transform().SetLocalPosition({localCentre.x, localCentre.y, 0});
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->friction = 0.1f;
    return box;
}

Pour BuildPour(PourSize size = kShipped) {
    Pour p;
    p.size = size;
    p.tube = Make("Tube", kPivot);
    p.tube->AddComponent<Body>()->bodyType = BodyType::Kinematic;
    const float h = kInnerHalfHeight, w = size.InnerHalfWidth();
    // The side walls end level with the mouth.
    Wall(p.tube, "Left wall", {-w - kWall / 2, -kWall / 2}, {kWall, 2 * h + kWall});
    Wall(p.tube, "Right wall", {w + kWall / 2, -kWall / 2}, {kWall, 2 * h + kWall});
    Wall(p.tube, "Bottom", {0, -h - kWall / 2}, {2 * w + 2 * kWall, kWall});
    auto* mouth = Wall(p.tube, "Mouth", {0, h - 0.2f}, {2 * w, 0.4f});
    mouth->isTrigger = true;
    p.mouth = mouth->sceneObject().AddComponent<Release>();

    for (int g = 0; g < size.groups; ++g) {
        auto* group = SceneObject::Create("Group " + std::to_string(g), p.tube);
        for (int i = 0; i < size.perGroup; ++i) {
            const int n = g * size.perGroup + i, row = n / size.columns, column = n % size.columns;
            auto* piece = SceneObject::Create("Piece " + std::to_string(n), group);
            piece->SetTag("Liquid");
            piece->SetLayer(2);
            // Rows a little apart, from the bottom up; odd rows shifted a little.
            const float x = -w + 0.05f + 0.0995f * static_cast<float>(column) - (row % 2 ? 0.0f : 0.004f);
            piece->transform().SetLocalPosition({x, -h + 0.05f + 0.095f * static_cast<float>(row), 0});
            auto* body = piece->AddComponent<Body>();
            body->mass = 0.01f;
            auto* circle = piece->AddComponent<CircleCollider>();
            circle->radius = kRadius;
            circle->friction = 0.05f;
            p.pieces.push_back(piece);
        }
    }

    auto* cup = Make("Cup", {0, 0});
    cup->AddComponent<EdgeCollider>()->points = {
        {kCupLeft, kCupRim}, {kCupLeft, kCupBottom}, {kCupRight, kCupBottom}, {kCupRight, kCupRim}};
    auto* inside = Make("Cup inside", {(kCupLeft + kCupRight) / 2, (kCupBottom + kCupRim) / 2 - 0.3f});
    auto* sensor = inside->AddComponent<BoxCollider>();
    sensor->size = {kCupRight - kCupLeft - 0.2f, kCupRim - kCupBottom - 0.8f};
    sensor->isTrigger = true;
    p.cup = inside->AddComponent<Count>();

    p.tilt = p.tube->AddComponent<Tilt>();
    Physics::SetAutoSyncTransforms(false);
    return p;
}

// Distance from a point to an axis-aligned rectangle (0 inside it).
float DistanceTo(Vector2 p, Vector2 centre, Vector2 size) {
    const float dx = std::max(0.0f, std::fabs(p.x - centre.x) - size.x / 2);
    const float dy = std::max(0.0f, std::fabs(p.y - centre.y) - size.y / 2);
    return std::sqrt(dx * dx + dy * dy);
}

// Where each piece is relative to the tube and to the cup, step by step, to catch one that passes
// through a wall rather than around it.
class Watch {
public:
    explicit Watch(const Pour& p)
        : pour_(p), inTube_(p.pieces.size(), true), inCup_(p.pieces.size(), false), last_(p.pieces.size()) {}

    void Check(int step) {
        const Transform& tube = pour_.tube->transform();
        const float w = pour_.size.InnerHalfWidth(), h = kInnerHalfHeight;
        for (std::size_t i = 0; i < pour_.pieces.size(); ++i) {
            const std::string& name = pour_.pieces[i]->Name();
            const Vector3 world = pour_.pieces[i]->transform().Position();
            const Vector3 l3 = tube.InverseTransformPoint(world);
            const Vector2 local{l3.x, l3.y};
            // Deeper in a wall than contacts ever let a piece go.
            const float deepest = kRadius - 0.02f;
            if (DistanceTo(local, {-w - kWall / 2, -kWall / 2}, {kWall, 2 * h + kWall}) < deepest ||
                DistanceTo(local, {w + kWall / 2, -kWall / 2}, {kWall, 2 * h + kWall}) < deepest ||
                DistanceTo(local, {0, -h - kWall / 2}, {2 * w + 2 * kWall, kWall}) < deepest)
                ADD_FAILURE() << name << " is inside a tube wall at step " << step;
            if (inTube_[i] && local.y > h) inTube_[i] = false;  // out through the mouth
            if (inTube_[i] && (std::fabs(local.x) > w + 0.02f || local.y < -h - 0.02f)) {
                ADD_FAILURE() << name << " left the tube through a wall at step " << step << " (tube-local "
                              << local.x << ", " << local.y << ")";
                inTube_[i] = false;
            }
            const bool inCup =
                world.y < kCupRim && world.x > kCupLeft && world.x < kCupRight && world.y > kCupBottom;
            if (inCup_[i] && !inCup && world.y < kCupRim)
                ADD_FAILURE() << name << " left the cup through a wall at step " << step;
            if (!inCup_[i] && inCup && step > 0 && last_[i].y < kCupRim)
                ADD_FAILURE() << name << " came into the cup through a wall at step " << step;
            inCup_[i] = inCup;
            last_[i] = world;
        }
    }

    int InCup() const {
        int n = 0;
        for (bool b : inCup_) n += b;
        return n;
    }

private:
    const Pour& pour_;
    std::vector<bool> inTube_, inCup_;
    std::vector<Vector3> last_;
};

class PourTest : public fizz::test::PhysicsTest, public testing::WithParamInterface<PourSize> {};
class PourRepeat : public fizz::test::PhysicsTest {};

}  // namespace

TEST_P(PourTest, NoPieceOfAFullTubeEscapesThroughAWallWhenTippedAtFullSpeed) {
    Pour p = BuildPour(GetParam());
    const int pieces = p.size.Pieces();
    Watch watch(p);
    float fastest = 0, previous = 0;
    for (int step = 0; step < 400; ++step) {  // 8 s of game time
        Steps(1);
        watch.Check(step);
        const float angle = p.tube->transform().EulerAngles().z;
        fastest = std::max(fastest, std::fabs(std::remainder(angle - previous, 360.0f)) / kFrame);
        previous = angle;
    }
    EXPECT_GT(fastest, 1000.0f) << "degrees per second at the peak: the pour motion's fastest turn";
    EXPECT_EQ(p.mouth->released.size(), static_cast<std::size_t>(pieces)) << "every piece was released at the mouth";
    EXPECT_EQ(p.cup->seen.size(), static_cast<std::size_t>(pieces)) << "and seen by the cup's trigger";
    EXPECT_EQ(watch.InCup(), pieces) << "and lies in the cup";
    EXPECT_EQ(world->BodyCount(), static_cast<std::size_t>(pieces + 3)) << "none fell out of the world";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PourTest, testing::Values(kShipped, kLarge),
                         [](const testing::TestParamInfo<PourSize>& info) {
                             return std::to_string(info.param.Pieces()) + "Pieces";
                         });

// Replays need it: the same scene and the same inputs give the same poses, to the bit.
TEST_F(PourRepeat, TheSameRunGivesBitIdenticalPoses) {
    auto run = [](std::vector<float>& poses, std::vector<std::string>& events) {
        Runtime rt;
        rt.Install<PhysicsWorld>(PhysicsSettings{});
        Pour p = BuildPour();
        struct Journal : Component {
            std::vector<std::string>* events;
            void OnTriggerEnter(Collider& other) override { events->push_back(other.sceneObject().Name()); }
        };
        p.cup->sceneObject().AddComponent<Journal>()->events = &events;
        // Uneven frames, as a real device gives them: several physics steps in some, none in others.
        const float frames[] = {0.016f, 0.035f, 0.007f, 0.05f, 0.021f};
        for (int i = 0; i < 300; ++i) rt.Step(frames[i % 5]);
        for (SceneObject* piece : p.pieces) {
            const Vector3 at = piece->transform().Position();
            poses.insert(poses.end(), {at.x, at.y, piece->transform().EulerAngles().z});
        }
    };
    std::vector<float> first, second;
    std::vector<std::string> firstEvents, secondEvents;
    run(first, firstEvents);
    run(second, secondEvents);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    EXPECT_GT(firstEvents.size(), 100u) << "the run got well into the pour";
    EXPECT_EQ(firstEvents, secondEvents) << "callbacks in the same order";
}

/*
 * Checks the toolkit's free helper functions for layer masks, pointer and visibility queries,
 * trajectories, debug lines, hierarchy walks, collections and mouse picking against a small
 * running engine. Where a scene is needed, the runtime is created first, then the physics world if
 * bodies take part, then the objects. Input is queued and takes effect in the next step, and debug
 * lines age as frames are stepped, so the position of the Step calls matters. Screen size and the
 * fixed time step are global settings that the expected numbers depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/debug/DebugLines.h"
#include "engine/input/Input.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/ui/UiTestScene.h"
#include "support/Modules.h"
#include "toolkit/Extensions.h"

using namespace engine;
namespace X = Tovani::Extensions::Extension;
using Tovani::Extensions::MemberFunction;
using Tovani::Extensions::MemberFunctionCondition;
using Tovani::Extensions::MemberInVariableOut;

namespace {

// Layer numbers outside 0 to 31 wrap instead of failing: 35 is 32 + 3 and tests bit 3, -1 tests
// bit 31, and -33, which is -64 + 31, tests bit 31 too. The reduction has to come before the
// shift, because shifting a 32-bit value by a negative amount or by 32 and more is undefined in
// C++.
TEST(LayerMaskHelpers, ContainsTakesTheLayerModulo32) {
    struct Case {
        std::uint32_t mask;
        int layer;
        bool expected;
    };
    const Case cases[] = {
        {1u << 3, 3, true},   {1u << 3, 4, false},  {1u << 3, 35, true},      {1u << 31, -1, true},
        {1u << 31, 31, true}, {1u << 0, 32, true},  {1u << 0, 0, true},       {~(1u << 4), 4, false},
        {0, 7, false},        {1u << 30, -2, true}, {0xffffffffu, -33, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(X::Contains(LayerMask{c.mask}, c.layer), c.expected) << c.mask << " layer " << c.layer;
}

TEST(LayerMaskHelpers, SetReplacesTheMaskWithTheNamedLayersBit) {
    Runtime rt;  // content/project.json: Default 0, UI 1, Liquid 2.
    struct Case {
        const char* name;
        // The bit for layer n is 1 << n, so Liquid, layer 2, gives 4. A name without a layer
        // selects bit 31, the bit that layer -1 selects in Contains.
        std::uint32_t expected;
    };
    for (const Case& c : {Case{"Default", 1u}, Case{"UI", 2u}, Case{"Liquid", 4u},
                          Case{"NoSuchLayer", 0x80000000u}, Case{"", 0x80000000u}}) {
        // Starts with all bits set, so any bit that Set failed to clear would show in the result.
        LayerMask mask = LayerMask::Everything();
        X::Set(mask, c.name);
        EXPECT_EQ(mask.value, c.expected) << c.name;
    }
}

struct UiFixture : ::testing::Test {
    // Declared first because members are initialized in this order, and the layer lookup and the
    // canvas below work on the running engine.
    fizz::test::HeadlessRuntime rt;
    int ui = Layers::NameToLayer("UI");
    Canvas* canvas = fizz::test::MakeCanvas();

    // The image is 200 by 200 around its center, so it reaches 100 canvas units to each side.
    SceneObject* Element(const std::string& name, Vector2 center, int layer) {
        Image* image = fizz::test::MakeImage(&canvas->sceneObject(), name, center, {200, 200});
        image->sceneObject().SetLayer(layer);
        return &image->sceneObject();
    }
};

TEST_F(UiFixture, ResultsCountOnlyObjectsOnTheLayerNamedUI) {
    ASSERT_GE(ui, 0);
    SceneObject* onUi = Element("OnUi", {0, 0}, ui);
    SceneObject* other = Element("Other", {0, 0}, ui + 1);
    // Results are put together by hand, so no ray cast is involved and the layer of the object is
    // all that differs.
    auto result = [](SceneObject* o) {
        RaycastResult r;
        r.gameObject = o;
        return r;
    };
    EXPECT_FALSE(X::IsPointerOverUIElement(std::vector<RaycastResult>{}));
    EXPECT_FALSE(X::IsPointerOverUIElement(std::vector<RaycastResult>{result(other), result(other)}));
    // The matching object comes second, so the search must not stop at the first entry.
    EXPECT_TRUE(X::IsPointerOverUIElement(std::vector<RaycastResult>{result(other), result(onUi)}));
    // A result without an object counts as no hit and must not be dereferenced.
    EXPECT_FALSE(X::IsPointerOverUIElement(std::vector<RaycastResult>{result(nullptr)}));
}

TEST_F(UiFixture, TheMouseIsOverAUIElementOnlyWhereOneIsHit) {
    // Covers x from 200 to 400, and the other element -400 to -200, so the canvas point {0, 0}
    // lies in the gap between them.
    Element("Button", {300, 0}, ui);
    Element("Decor", {-300, 0}, ui + 1);
    rt.Step(1.0f / 60.0f);
    struct Case {
        const char* what;
        Vector2 canvasPoint;
        bool expected;
    };
    for (const Case& c : {Case{"on the element", {300, 0}, true}, Case{"beside it", {0, 0}, false},
                          Case{"on an element of another layer", {-300, 0}, false}}) {
        // The move is only queued here; the step after it makes it the current mouse position, so
        // the query has to come last.
        Input::Module().QueueMouseMove(fizz::test::ScreenOf(c.canvasPoint));
        rt.Step(1.0f / 60.0f);
        EXPECT_EQ(X::IsPointerOverUIElement(), c.expected) << c.what;
    }
}

TEST(IsVisibleFrom, TheBoundingBoxMustTouchTheFrustum) {
    fizz::test::HeadlessRuntime rt;
    // A square screen makes the view as wide as it is high, which gives x the same range of -5 to
    // 5 as y.
    Screen::SetSize(500, 500);
    SceneObject* cam = SceneObject::Create("Camera");
    cam->transform().SetPosition({0, 0, -10});
    Camera* camera = cam->AddComponent<Camera>();
    camera->orthographic = true;  // sees x and y in [-5, 5], z in [-9.7, 990]
    auto* sprite = SceneObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    // The box reaches 1 unit to each side: at x = 5.5 it spans 4.5 to 6.5 and touches the view, at
    // x = 6.5 it starts at 5.5 and misses it.
    sprite->size = {2, 2};
    struct Case {
        const char* what;
        Vector3 position;
        bool expected;
    };
    const Case cases[] = {
        {"in the middle", {0, 0, 0}, true},
        {"half out at the right edge", {5.5f, 0, 0}, true},
        {"beyond the right edge", {6.5f, 0, 0}, false},
        {"beyond the top", {0, 6.5f, 0}, false},
        {"behind the camera", {0, 0, -20}, false},
        {"past the far plane", {0, 0, 2000}, false},
    };
    for (const Case& c : cases) {
        sprite->transform().SetPosition(c.position);
        EXPECT_EQ(X::IsVisibleFrom(*sprite, *camera), c.expected) << c.what;
    }
    sprite->transform().SetPosition({6.5f, 0, 0});
    // Doubling the width moves the left edge from 5.5 to 4.5, inside the view's edge at 5, so the
    // test has to use the scaled bounds.
    sprite->transform().SetLocalScale({2, 1, 1});  // now 4 wide: reaches back inside
    EXPECT_TRUE(X::IsVisibleFrom(*sprite, *camera));
}

TEST(GetTrajectoryPoints, OnePointPerStartedPhysicsStepAfterTheStart) {
    fizz::test::HeadlessRuntime rt;
    // The counts in the table hold only for this step length.
    ASSERT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    struct Case {
        float duration;
        std::size_t points;
    };
    // Below one step of nothing, the count rule's ceiling is 0: the start alone.
    for (const Case& c : {Case{-0.01f, 1}, Case{-0.0199f, 1}, Case{0, 1}, Case{0.02f, 2}, Case{0.021f, 3},
                          Case{0.1f, 6}, Case{1.01f, 52}}) {
        // The count is 1 + ceil(duration / step): 0.021 / 0.02 is 1.05, rounded up to 2, so 3
        // points; 1.01 / 0.02 is 50.5, rounded up to 51, so 52 points.
        EXPECT_EQ(X::GetTrajectoryPoints({}, {}, {0, -9.81f, 0}, c.duration).size(), c.points) << c.duration;
    }
}

TEST(GetTrajectoryPoints, VelocityChangesBeforeEachMove) {
    fizz::test::HeadlessRuntime rt;
    const Vector3 p0{1, 2, 0.5f}, v0{3, 4, 0}, g{0, -10, 0};
    std::vector<Vector3> points = X::GetTrajectoryPoints(p0, v0, g, 1.01f);
    ASSERT_EQ(points.size(), 52u);
    EXPECT_EQ(points[0], p0);
    // For y the velocity drops from 4 to 3.8 before the first move, giving 2 + 0.076, then to 3.6,
    // adding 0.072. Moving before the change would give 2.08 for the first point.
    EXPECT_NEAR(points[1].x, 1.06f, 1e-5);
    EXPECT_NEAR(points[1].y, 2.076f, 1e-5);  // v = 3.8 first, then 0.02 of it
    EXPECT_NEAR(points[2].y, 2.148f, 1e-5);
    // Point k: p0 + v0 k dt + g dt^2 k (k + 1) / 2.
    const float dt = 0.02f, k = 51;
    EXPECT_NEAR(points[51].x, 1 + 3 * k * dt, 1e-3);
    // For k = 51 this is 2 + 4.08 - 5.304 = 0.776. The tolerance is wider than for the first
    // points because rounding adds up over 51 steps.
    EXPECT_NEAR(points[51].y, 2 + 4 * k * dt - 10 * dt * dt * k * (k + 1) / 2, 1e-3);
    EXPECT_EQ(points[51].z, 0.5f);

    Time::SetFixedDeltaTime(0.05f);
    // The step is read at the time of the call: 1 / 0.05 is 20 steps, plus the start.
    EXPECT_EQ(X::GetTrajectoryPoints(p0, v0, g, 1).size(), 21u);
    // Put back because the setting is global and the expected counts of the other tests rest on
    // 0.02.
    Time::SetFixedDeltaTime(0.02f);
}

TEST(GetTrajectoryPoints, ABodyStartsFromItsSimulatedPositionAndVelocity) {
    fizz::test::HeadlessRuntime rt;
    // Installed before the body and the collider are added, so that they have a world to be
    // simulated in.
    rt.Install<PhysicsWorld>(PhysicsSettings{});
    SceneObject* o = SceneObject::Create("Thrown");
    o->transform().SetPosition({1, 2, 0.5f});
    auto* body = o->AddComponent<Body>();
    o->AddComponent<BoxCollider>();
    body->SetVelocity({3, 4});
    const auto points = X::GetTrajectoryPoints(*body, {0, -10, 0}, 1.01f);
    // The body's velocity has two components, so z moves with velocity 0 and keeps the 0.5 of the
    // transform.
    EXPECT_EQ(points, X::GetTrajectoryPoints({1, 2, 0.5f}, {3, 4, 0}, {0, -10, 0}, 1.01f));
    // Where the body will really be, step for step, under the same gravity.
    PhysicsWorld::Current()->SetGravity({0, -10});
    // Each frame is exactly one fixed step long, so after ten frames the body must be at the point
    // with index 10.
    rt.StepFrames(10, 0.02f);
    EXPECT_NEAR(o->transform().Position().x, points[10].x, 1e-4f);
    EXPECT_NEAR(o->transform().Position().y, points[10].y, 1e-4f);
}

TEST(GetTrajectoryPoints, DurationsThatAreNoLengthAreLoggedAndGiveNoPoints) {
    fizz::test::HeadlessRuntime rt;
    // The boundary is one whole negative step: -0.02 makes the count 1 - 1 = 0 and is refused,
    // while -0.0199 above still yields the start. NaN and infinity have no step count, and 1e30
    // would need about 5e31 steps.
    for (float bad : {-0.02f, -0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      1e30f}) {
        ScopedLogCapture log;
        EXPECT_TRUE(X::GetTrajectoryPoints({}, {}, {}, bad).empty()) << bad;
        EXPECT_TRUE(log->AnyContaining("GetTrajectoryPoints: ", LogLevel::Error)) << bad;
    }
}

// Endpoints are compared with a tolerance, since the arrow heads come out of a rotation; the color
// must match exactly.
void ExpectLine(const LineRenderer::Line& l, Vector3 from, Vector3 to, Color color, const char* what) {
    for (auto [got, want] : {std::pair{l.from, from}, std::pair{l.to, to}}) {
        EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
        EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
    }
    EXPECT_EQ(l.color, color) << what;
}

TEST(DebugDrawing, LinesLastTheirDurationAndTheArrowHeadOneFrame) {
    fizz::test::HeadlessRuntime rt;
    rt.Step(1.0f / 60.0f);
    SceneObject* o = SceneObject::Create("Marker");
    o->transform().SetPosition({1, 2, 0});
    X::DrawLineTo(o->transform(), {2, 0, 0}, Color::Red(), 0.5f);
    X::DrawArrowTo(o->transform(), {2, 0, 0}, Color::Green(), 0.25f);
    X::DrawArrowTo(o->transform(), {}, Color::White(), 0);  // no direction: the unturned head
    auto lines = DebugLines::Kept();
    // One plain line, then two arrows of three lines each, a shaft followed by two head rays. The
    // second arrow therefore starts at index 4 with a shaft of no length, and its head begins at
    // index 5.
    ASSERT_EQ(lines.size(), 7u);
    ExpectLine(lines[0], {1, 2, 0}, {3, 2, 0}, Color::Red(), "the line");
    ExpectLine(lines[1], {1, 2, 0}, {3, 2, 0}, Color::Green(), "the arrow's shaft");
    // Looking along +x, the head's rays lean back from the tip in the x-z plane.
    ExpectLine(lines[2], {3, 2, 0}, {3 - 0.6f * 0.8660254f, 2, 0.3f}, Color::Green(), "head at 210 degrees");
    // A ray is 0.6 long and lies 30 degrees off the shaft, so it goes back 0.6 * cos 30 = 0.52 and
    // sideways 0.6 * sin 30 = 0.3. The arrow without a direction has rays of the same length, so
    // the length does not scale with the shaft.
    ExpectLine(lines[3], {3, 2, 0}, {3 - 0.6f * 0.8660254f, 2, -0.3f}, Color::Green(), "head at 150 degrees");
    ExpectLine(lines[5], {1, 2, 0}, {1 - 0.3f, 2, -0.6f * 0.8660254f}, Color::White(), "unturned head");

    rt.Step(1.0f / 60.0f);
    lines = DebugLines::Kept();
    ASSERT_EQ(lines.size(), 2u) << "the heads and the zero-length arrow were for one frame";
    // The lines keep their drawing order, so the red line is first and the green shaft second.
    EXPECT_EQ(lines[1].color, Color::Green());
    // Together with the frame before, about 0.267 s have passed, more than the shaft's 0.25 but
    // less than the line's 0.5. The next 0.25 s bring it to about 0.517 and end that line as well.
    rt.StepSeconds(0.25f);
    ASSERT_EQ(DebugLines::Count(), 1u) << "the arrow's shaft is gone after its 0.25 s";
    rt.StepSeconds(0.25f);
    EXPECT_EQ(DebugLines::Count(), 0u);
}

TEST(DebugDrawing, ATrajectoryIsDrawnPointToPointForItsDuration) {
    fizz::test::HeadlessRuntime rt;
    rt.Install<PhysicsWorld>(PhysicsSettings{});
    SceneObject* o = SceneObject::Create("Thrown");
    o->transform().SetPosition({1, 2, 0});
    auto* body = o->AddComponent<Body>();
    o->AddComponent<BoxCollider>();
    body->SetVelocity({3, 4});
    X::DrawTrajectory(*body, {0, -10, 0}, 1.01f, Color::Red());
    const auto points = X::GetTrajectoryPoints(*body, {0, -10, 0}, 1.01f);
    const auto lines = DebugLines::Kept();
    // The 52 points of a 1.01 s flight are joined by 51 lines.
    ASSERT_EQ(lines.size(), points.size() - 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].from, points[i]);
        EXPECT_EQ(lines[i].to, points[i + 1]);
    }
    rt.StepSeconds(0.9f);
    // At 0.9 s each segment is still there, so a segment lasts for the whole duration and not just
    // until its own point in time. At 1.1 s the 1.01 s are over.
    EXPECT_EQ(DebugLines::Count(), lines.size());
    rt.StepSeconds(0.2f);
    EXPECT_EQ(DebugLines::Count(), 0u);
}

// Root > A > A1, Root > B (switched off) > B1.
struct HierarchyFixture : ::testing::Test {
    fizz::test::HeadlessRuntime rt;
    // Initializers run in declaration order, so each parent exists before the children created
    // under it.
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a = SceneObject::Create("A", root);
    SceneObject* a1 = SceneObject::Create("A1", a);
    SceneObject* b = SceneObject::Create("B", root);
    SceneObject* b1 = SceneObject::Create("B1", b);
    // Only B itself is switched off; B1 is inactive merely through its parent.
    void SetUp() override { b->SetActive(false); }
};

TEST_F(HierarchyFixture, ApplyToAllChildrenVisitsActiveObjectsParentsFirst) {
    std::vector<std::string> seen;
    MemberFunction<Transform&> record = [&](Transform& t) { seen.push_back(t.sceneObject().Name()); };
    // The last argument decides whether the starting object is visited too.
    X::ApplyToAllChildren(root->transform(), record, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"Root", "A", "A1"}));
    seen.clear();
    X::ApplyToAllChildren(root->transform(), record, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "A1"}));
    seen.clear();
    X::ApplyToAllChildren(b->transform(), record, true);  // switched off: no active hierarchy
    EXPECT_TRUE(seen.empty());

    // The callback may reshape the hierarchy it walks.
    X::ApplyToAllChildren(
        root->transform(), [&](Transform& t) { t.sceneObject().SetParent(nullptr); }, false);
    // A is detached before its child's turn comes, yet A1 is still reached, so the walk must not
    // depend on the links as they are after a callback.
    EXPECT_EQ(root->ChildCount(), 1u);  // only B stayed
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(a1->Parent(), nullptr);
}

struct Tag : Component {
    // Counts the callbacks per component, which shows which object's Tag was passed on.
    int hits = 0;
};

TEST_F(HierarchyFixture, ComponentLookupsUpTheHierarchyAndOnTheObject) {
    Tag* onRoot = root->AddComponent<Tag>();
    // A has no Tag, so the search has to go on past it to Root.
    EXPECT_EQ(X::FindParentWithComponent<Tag>(a1->transform()), onRoot);
    Tag* onA1 = a1->AddComponent<Tag>();
    EXPECT_EQ(X::FindParentWithComponent<Tag>(a1->transform()), onA1);    // itself first
    EXPECT_EQ(X::FindParentWithComponent<Tag>(b1->transform()), onRoot);  // switched off or not
    EXPECT_EQ(X::FindParentWithComponent<Camera>(a1->transform()), nullptr);

    X::ApplyIfNotNull<Tag>(a1->transform(), [](Tag& t) { ++t.hits; });
    // Looks on the object alone and does not climb: Root's Tag is above A but keeps 0 hits.
    X::ApplyIfNotNull<Tag>(a->transform(), [](Tag& t) { ++t.hits; });  // A has none
    EXPECT_EQ(onA1->hits, 1);
    EXPECT_EQ(onRoot->hits, 0);
}

TEST(CollectionHelpers, ResultsInInputOrderAndNoResultForAnEmptyCallback) {
    const std::vector<int> values{5, 2, 8, 1, 9};
    std::vector<int> visited;
    X::ApplyToAll(values, [&](int v) { visited.push_back(v); });
    EXPECT_EQ(visited, values);

    EXPECT_EQ(X::GetMembersWithCondition(values, [](int v) { return v > 4; }), (std::vector<int>{5, 8, 9}));
    EXPECT_EQ(X::GetMembersWithCondition(std::vector<int>{}, [](int v) { return v > 4; }),
              std::vector<int>{});
    // An empty callback gives no value at all, which differs from the empty vector returned when
    // there is nothing to filter. Callers can tell the two apart only by checking the optional
    // first.
    EXPECT_EQ(X::GetMembersWithCondition(values, MemberFunctionCondition<int>{}), std::nullopt);

    const int raw[] = {3, 1};
    auto texts = X::GetVariablesOfMembers<int, std::string>(std::span<const int>(raw),
                                                            [](int v) { return std::to_string(v * 2); });
    EXPECT_EQ(texts, (std::vector<std::string>{"6", "2"}));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((X::GetVariablesOfMembers<int, std::string>(values, MemberInVariableOut<int, std::string>{})),
              std::nullopt);
}

// A camera looking at two crates; the mouse picks one through the physics ray cast.
TEST(GetHitFromMouse, TheCamerasRayThroughTheMouseFindsTheNearestCollider) {
    fizz::test::HeadlessRuntime rt;
    rt.Install<PhysicsWorld>(PhysicsSettings{});
    Screen::SetSize(500, 500);
    SceneObject* cam = SceneObject::Create("Camera");
    cam->transform().SetPosition({0, 0, -10});
    Camera* camera = cam->AddComponent<Camera>();
    camera->orthographic = true;
    SceneObject* near = SceneObject::Create("Near crate");
    near->transform().SetPosition({1, 1, 0});
    near->AddComponent<BoxCollider>();
    SceneObject* behind = SceneObject::Create("Crate behind");
    // Directly behind the near crate as the camera sees it, so one ray passes through both and
    // only distance or layer decides which is reported.
    behind->transform().SetPosition({1, 1, 4});
    behind->SetLayer(2);
    behind->AddComponent<BoxCollider>();

    auto pointAt = [&](Vector3 world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        Input::Module().QueueMouseMove({s.x, s.y});
        // Without this step the queued move would not be applied, and the query would still use
        // the old mouse position.
        rt.Step(1.0f / 60.0f);
    };
    RaycastHit hit;
    pointAt({1.2f, 0.8f, 0});
    ASSERT_TRUE(X::GetHitFromMouse(*camera, hit));
    EXPECT_EQ(&hit.collider->sceneObject(), near);
    // The ray starts at z = -10 plus the near distance and the hit lies at z = 0, the plane of the
    // crate, with no depth of the box subtracted.
    EXPECT_NEAR(hit.distance, 10 - camera->nearClipPlane, 1e-3f)
        << "from the near plane, where the ray starts";
    // The mouse has not moved. The near crate is on another layer, so the mask makes the ray
    // ignore it instead of being blocked by it.
    ASSERT_TRUE(X::GetHitFromMouse(*camera, hit, LayerMask::Of(2))) << "only the layer asked for";
    EXPECT_EQ(&hit.collider->sceneObject(), behind);
    // Neither crate is on layer 5, so the same ray now reports no hit.
    EXPECT_FALSE(X::GetHitFromMouse(*camera, hit, LayerMask::Of(5)));
    pointAt({3, 3, 0});
    EXPECT_FALSE(X::GetHitFromMouse(*camera, hit)) << "nothing there";
}

}  // namespace

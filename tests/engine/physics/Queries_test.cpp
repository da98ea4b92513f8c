/*
 * Checks ray casts, overlap tests and rays along z against a small row of boxes on the x axis that
 * the fixture's constructor builds. The expected distances and hits follow from the edges of those
 * boxes, so moving or resizing one changes the numbers in several tests. The boxes have no bodies,
 * and most queries run without a physics step first.
 */
#include <cmath>

#include "PhysicsFixture.h"

using namespace engine;
using fizz::test::PhysicsTest;

class QueriesTest : public PhysicsTest {
protected:
    QueriesTest() {
        // Along x the boxes span 2.5 to 3.5 (Near), 5.5 to 6.5 (Far) and 0.75 to 1.25 (Sensor).
        // Near and Sensor stay on layer 0; Far is alone on layer 4.
        near_ = Object("Near", {3, 0});
        AddBox(near_, {1, 1});
        far_ = Object("Far", {6, 0});
        far_->SetLayer(4);
        AddBox(far_, {1, 1});
        sensor_ = Object("Sensor", {1, 0});
        AddBox(sensor_, {0.5f, 0.5f}, true);
    }
    SceneObject *near_, *far_, *sensor_;
};

TEST_F(QueriesTest, ARayCastFindsTheNearestColliderOnItsLayers) {
    struct Case {
        const char* what;
        Vector2 origin, direction;
        // Distances are in world units whatever the length of the direction: the case with
        // direction (2, 0) still expects 2.5. A limit of 2.4 ends 0.1 before Near's left side.
        float maxDistance;
        std::uint32_t mask;
        bool triggers;
        const char* hit;  // nullptr: a miss
        float distance;
    } cases[] = {
        {"nearest first; triggers count", {0, 0}, {1, 0}, Physics::kUnlimited, ~0u, true, "Sensor", 0.75f},
        {"triggers left out", {0, 0}, {2, 0}, Physics::kUnlimited, ~0u, false, "Near", 2.5f},
        {"short of the wall", {0, 0}, {1, 0}, 2.4f, ~0u, false, nullptr, 0},
        {"layer 0 masked out", {0, 0}, {1, 0}, Physics::kUnlimited, ~1u, false, "Far", 5.5f},
        {"only layer 4 wanted", {10, 0}, {-1, 0}, Physics::kUnlimited, 1u << 4, true, "Far", 3.5f},
        {"pointing away", {0, 0}, {-1, 0}, Physics::kUnlimited, ~0u, true, nullptr, 0},
        {"above everything", {0, 2}, {1, 0}, Physics::kUnlimited, ~0u, true, nullptr, 0},
        {"no direction", {0, 0}, {0, 0}, Physics::kUnlimited, ~0u, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, since the setting would otherwise carry over from the case
        // before.
        Physics::SetQueriesHitTriggers(c.triggers);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask);
        ASSERT_EQ(found, c.hit != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->sceneObject().Name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // From x = 10 going left for 3.5 the point is 6.5, Far's right side.
        EXPECT_NEAR(hit.point.x, c.origin.x + c.direction.Normalized().x * c.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.x, -c.direction.Normalized().x, 1e-5f) << "facing the ray";
        EXPECT_EQ(hit.AttachedBody(), nullptr);
    }
}

TEST_F(QueriesTest, WithoutAMaskRaysSeeTheProjectsRayCastableLayers) {
    RaycastHit hit;
    // Starts at x = 4, beyond Near's right side at 3.5, so Far is the first box ahead.
    ASSERT_TRUE(Physics::Raycast({4, 0}, {1, 0}, hit));
    EXPECT_EQ(hit.collider->sceneObject().Name(), "Far");
    auto settings = PhysicsSettings{};
    settings.raycastLayers = 1u;  // layer 0 only
    Runtime other;
    // From here the static Physics calls answer from this second world and no longer from the
    // fixture's, as the check of the default layers shows.
    other.Install<PhysicsWorld>(settings);
    auto* far = SceneObject::Create("Far");
    far->SetLayer(4);
    far->AddComponent<BoxCollider>();
    EXPECT_EQ(Physics::DefaultRaycastLayers(), 1u);
    EXPECT_FALSE(Physics::Raycast({-4, 0}, {1, 0}, hit)) << "layer 4 is not ray-castable there";
}

TEST_F(QueriesTest, OverlapQueriesFindCollidersByPointAndByBox) {
    EXPECT_EQ(Physics::OverlapPoint({3.2f, 0.4f}), near_->GetComponent<Collider>());
    EXPECT_EQ(Physics::OverlapPoint({1, 0}), sensor_->GetComponent<Collider>());
    EXPECT_EQ(Physics::OverlapPoint({4.5f, 0}), nullptr);
    // Near covers this point, but the mask admits only layer 4.
    EXPECT_EQ(Physics::OverlapPoint({3, 0}, 1u << 4), nullptr) << "masked out";

    // Six wide around 3.5 spans 0.5 to 6.5, enough to touch all three boxes.
    const auto all = Physics::OverlapBox({3.5f, 0}, {6, 0.2f}, 0);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], near_->GetComponent<Collider>()) << "in creation order";
    EXPECT_EQ(all[2], sensor_->GetComponent<Collider>());
    EXPECT_TRUE(Physics::OverlapBox({4.5f, 0}, {0.8f, 0.8f}, 0).empty()) << "in the gap";
    // The gap runs from 3.5 to 5.5. Turned by 45 degrees, the box reaches about 0.57 to each side
    // of 4.5, so from 3.93 to 5.07.
    EXPECT_EQ(Physics::OverlapBox({4.5f, 0}, {0.8f, 0.8f}, 45).size(), 0u) << "turned, still in the gap";
    EXPECT_EQ(Physics::OverlapBox({4.5f, 0}, {2.4f, 0.1f}, 90).size(), 0u) << "upright in the gap";
    // Lying flat it spans 3.3 to 5.7 and cuts into both neighbours; upright it is only 0.1 wide.
    EXPECT_EQ(Physics::OverlapBox({4.5f, 0}, {2.4f, 0.1f}, 0).size(), 2u) << "lying across it";
}

TEST_F(QueriesTest, ARayAlongZMeetsTheNearestColliderAtItsOwnDepth) {
    near_->transform().SetPosition({3, 0, 5});
    auto* front = Object("Front", {3, 0});
    // Object places things at z = 0, so the depth is set afterwards. From z = -10 it is 12 to
    // Front and 15 to Near.
    front->transform().SetPosition({3, 0, 2});
    AddCircle(front, 0.2f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::GetRayIntersection({3, 0, -10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->sceneObject().Name(), "Front");
    EXPECT_NEAR(hit.distance, 12, 1e-4f);
    // 0.4 off the centre is outside the disc's radius of 0.2 but within the box's half width of
    // 0.5.
    ASSERT_TRUE(Physics::GetRayIntersection({3.4f, 0, -10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->sceneObject().Name(), "Near") << "outside the disc, inside the box behind it";
    EXPECT_FALSE(Physics::GetRayIntersection({3.4f, 0, -10}, {0, 0, -1}, hit)) << "looking away";
    EXPECT_FALSE(Physics::GetRayIntersection({3.4f, 0, -10}, {0, 0, 1}, hit, 10)) << "too short";
    // A slanted ray from a perspective camera crosses each collider's plane at another point.
    ASSERT_TRUE(Physics::GetRayIntersection({0, 0, -10}, {3, 0, 12}, hit));
    // The ray reaches z = 2 at x = 3, the disc's centre. At Near's depth of 5 it would be at x =
    // 3.75, past that box's side at 3.5.
    EXPECT_EQ(hit.collider->sceneObject().Name(), "Front");
    EXPECT_NEAR(hit.point.x, 3, 1e-4f);
}

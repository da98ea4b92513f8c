/*
 * Checks the camera's conversions between world, viewport and screen, which camera counts as the
 * main one, and how virtual cameras steer a real one. Each test starts with one camera at (1, 2,
 * -10) looking along +z at a 540 by 960 screen, and the expected points are worked out by hand
 * from that. The virtual camera tests add a CameraBrain to the same object and step the runtime,
 * after which the pose and size of the live virtual camera should show on the real camera.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"

using namespace engine;

namespace {

// Pure arithmetic: no GL context needed.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.SetActiveScene(rt.CreateScene("Cameras"));
        obj = SceneObject::Create("Camera");
        // Away from the origin on all three axes, so a conversion that leaves out the camera's
        // position gives wrong numbers.
        obj->transform().SetPosition({1, 2, -10});
        cam = obj->AddComponent<Camera>();
    }
    Runtime rt;
    SceneObject* obj = nullptr;
    Camera* cam = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, AspectFollowsScreenAndViewportRect) {
    EXPECT_FLOAT_EQ(cam->Aspect(), 540.0f / 960.0f);
    // Half the height at full width: 540 by 480 pixels, an aspect of 1.125. It is expected at the
    // next call, with no step of the runtime in between.
    cam->rect = {0, 0, 1, 0.5f};
    EXPECT_FLOAT_EQ(cam->Aspect(), 540.0f / 480.0f);
    Screen::SetSize(960, 540);
    cam->rect = {0, 0, 1, 1};
    EXPECT_FLOAT_EQ(cam->Aspect(), 960.0f / 540.0f);
}

TEST_F(CameraTest, OrthographicWorldToViewport) {
    cam->orthographic = true;
    cam->orthographicSize = 4;  // 8 units tall, 4.5 wide
    ExpectNear(cam->WorldToViewportPoint({1, 2, 0}), {0.5f, 0.5f, 10});
    // Half the width to the right and half the height down is the bottom right corner, (1, 0). The
    // third value is the distance in front of the camera: 5 - (-10) = 15.
    ExpectNear(cam->WorldToViewportPoint({1 + 2.25f, 2 - 4, 5}), {1, 0, 15});
    // Round trip through world space.
    ExpectNear(cam->ViewportToWorldPoint({0.25f, 0.75f, 10}), {1 - 1.125f, 4, 0});
}

TEST_F(CameraTest, PerspectiveProjectsByDistance) {
    cam->fieldOfView = 90;  // half height = distance
    // At distance 10 the view reaches 10 units up, so this point is on the top edge. At distance
    // 20 it reaches 20, and the same height is only half way from centre to edge: 0.75.
    ExpectNear(cam->WorldToViewportPoint({1, 2 + 10, 0}), {0.5f, 1, 10});
    ExpectNear(cam->WorldToViewportPoint({1, 2 + 10, 10}), {0.5f, 0.75f, 20});
    Vector3 back = cam->ViewportToWorldPoint(cam->WorldToViewportPoint({3, -1, 7}));
    ExpectNear(back, {3, -1, 7});
}

TEST_F(CameraTest, RotatedCameraLooksAlongItsForward) {
    cam->orthographic = true;
    obj->transform().SetPosition({0, 0, 0});
    obj->transform().SetEulerAngles({0, 90, 0});  // forward becomes +x
    EXPECT_NEAR(cam->WorldToViewportPoint({5, 0, 0}).z, 5, 1e-4f);
    // Level with the camera and to its side, so its distance along the forward axis is 0.
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 0, 5}).z, 0, 1e-4f);
}

TEST_F(CameraTest, ScreenAndViewportConvertThroughThePixelRect) {
    ExpectNear(cam->ScreenToViewportPoint({270, 480, 3}), {0.5f, 0.5f, 3});
    cam->rect = {0.5f, 0, 0.5f, 1};  // right half of the screen
    // Viewport coordinates count within the camera's rect: pixel 270 is its left edge, and the way
    // back gives 270 + 0.5 * 270 = 405.
    ExpectNear(cam->ScreenToViewportPoint({270, 0, 0}), {0, 0, 0});
    ExpectNear(cam->ScreenToViewportPoint({540, 960, 0}), {1, 1, 0});
    ExpectNear(cam->ViewportToScreenPoint({0.5f, 0.5f, 1}), {405, 480, 1});
    // Screen to world and back.
    cam->orthographic = true;
    Vector3 w = cam->ScreenToWorldPoint({300, 700, 10});
    ExpectNear(cam->WorldToScreenPoint(w), {300, 700, 10});
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCameraUnlessOneIsSet) {
    EXPECT_EQ(Camera::Main(), nullptr);  // not tagged
    auto* other = SceneObject::Create("Other")->AddComponent<Camera>();
    obj->SetTag("MainCamera");
    // The tag was set after the other camera was made, and only the tag decides.
    EXPECT_EQ(Camera::Main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // An explicit choice needs no tag. Setting null gives the choice back to the tag.
    Camera::SetMain(other);
    EXPECT_EQ(Camera::Main(), other);
    Camera::SetMain(nullptr);
    cam->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), cam);
}

TEST_F(CameraTest, AllCamerasByDepth) {
    auto* a = SceneObject::Create("A")->AddComponent<Camera>();
    a->depth = -1;
    auto* b = SceneObject::Create("B")->AddComponent<Camera>();
    b->depth = 5;
    auto all = Camera::AllCameras();
    // The fixture's camera was made first but belongs in the middle, so creation order would fail
    // here.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], a);
    EXPECT_EQ(all[1], cam);
    EXPECT_EQ(all[2], b);
}

TEST_F(CameraTest, FrustumVisibility) {
    cam->orthographic = true;
    // Half the view is 1 unit high and 0.5625 wide, so the right edge is at x = 1.5625. A box
    // centred 0.6 out still reaches back over it, one 0.8 out does not.
    cam->orthographicSize = 1;
    EXPECT_TRUE(cam->IsVisible({{1, 2, 0}, {0.1f, 0.1f, 0.1f}}));
    EXPECT_TRUE(cam->IsVisible({{1 + 0.6f, 2, 0}, {0.1f, 0.1f, 0.1f}}));   // straddles the right edge
    EXPECT_FALSE(cam->IsVisible({{1 + 0.8f, 2, 0}, {0.1f, 0.1f, 0.1f}}));  // beyond it
    EXPECT_FALSE(cam->IsVisible({{1, 2, -20}, {0.1f, 0.1f, 0.1f}}));       // behind the camera
}

// Virtual cameras.

class VirtualCameraTest : public CameraTest {
protected:
    VirtualCamera* Virtual(const char* name, Vector3 pos, int priority, float size) {
        auto* o = SceneObject::Create(name);
        o->transform().SetPosition(pos);
        auto* v = o->AddComponent<VirtualCamera>();
        // Set after the component was added, so it has its default priority and size until here.
        v->priority = priority;
        v->orthographicSize = size;
        return v;
    }
};

TEST_F(VirtualCameraTest, HighestPriorityIsLiveAndTheCameraTakesItsPose) {
    cam->orthographic = true;
    auto* brain = obj->AddComponent<CameraBrain>();
    auto* low = Virtual("Low", {0, 0, -5}, 5, 3);
    auto* high = Virtual("High", {4, 4, -5}, 20, 7);
    rt.Step(0.02f);
    EXPECT_EQ(VirtualCamera::Live(), high);
    EXPECT_TRUE(high->IsLive());
    EXPECT_FALSE(low->IsLive());
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    ExpectNear(obj->transform().Position(), {4, 4, -5});  // the first one is a cut
    EXPECT_FLOAT_EQ(cam->orthographicSize, 7);
}

TEST_F(VirtualCameraTest, SwitchingTheLiveOneOffBlendsToTheNext) {
    cam->orthographic = true;
    auto* brain = obj->AddComponent<CameraBrain>();
    brain->blendTime = 1;
    brain->blendStyle = CameraBlendStyle::Linear;
    Virtual("Next", {0, 0, -5}, 5, 3);
    auto* first = Virtual("First", {10, 0, -5}, 20, 7);
    // Cuts to First, so the blend starts from x = 10 and size 7.
    rt.Step(0.1f);
    first->sceneObject().SetActive(false);
    // Five steps are 0.5 of the 1 second blend. Linear, that is x from 10 to 5 and size from 7 to
    // 5.
    rt.StepFrames(5, 0.1f);  // half way
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_NEAR(obj->transform().Position().x, 5, 1e-3f);
    EXPECT_NEAR(cam->orthographicSize, 5, 1e-3f);
    // Eleven steps in all, one more than needed, so the end does not hang on how ten additions of
    // 0.1 round.
    rt.StepFrames(6, 0.1f);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(obj->transform().Position(), {0, 0, -5});
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3);
    // Back on: it is live again and the camera blends back.
    first->sceneObject().SetActive(true);
    rt.Step(0.1f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), first);
    // A tenth of the way from 0 back to 10.
    EXPECT_NEAR(obj->transform().Position().x, 1, 1e-3f);
}

TEST_F(VirtualCameraTest, EqualPriorityGoesToTheOneEnabledLast) {
    auto* a = Virtual("A", {}, 10, 1);
    auto* b = Virtual("B", {}, 10, 1);
    EXPECT_EQ(VirtualCamera::Live(), b);
    // Enabling it again makes it the latest, though it was created first. No step is needed before
    // Live gives the new answer.
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_EQ(VirtualCamera::Live(), a);
}

}  // namespace

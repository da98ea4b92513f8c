/*
 * Checks by pixel counts and by the line list that the physics overlay is hidden at first and
 * follows its toggle key. The fixture builds a small still scene holding a trigger box, a floor
 * and a ball touching it, and the tests then step frames and count coloured pixels in fixed
 * regions. Positions matter, because the counted regions are worked out from them at 100 pixels
 * per world unit.
 */
#include "engine/debug/PhysicsDebugView.h"

#include <gtest/gtest.h>

#include "engine/debug/DebugLines.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderFixture.h"

using namespace engine;
using fizz_test::Rgba;

namespace {

class PhysicsDebugViewTest : public fizz_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Without a display no scene is built and view stays null.
        if (!display) return;
        runtime->Install<PhysicsWorld>(PhysicsSettings{});
        auto* gate = SceneObject::Create("Gate");
        gate->transform().SetPosition({0.2f, 0.5f, 0});
        auto* box = gate->AddComponent<BoxCollider>();
        box->size = {0.4f, 0.4f};
        box->isTrigger = true;
        auto* floor = SceneObject::Create("Floor");
        floor->transform().SetPosition({0, -0.8f, 0});
        floor->AddComponent<BoxCollider>()->size = {1, 0.2f};
        auto* ball = SceneObject::Create("Ball");
        // The ball's lowest point is -0.6 - 0.1 = -0.7 and the floor's top is -0.8 + 0.1 = -0.7,
        // so they touch from the start.
        ball->transform().SetPosition({-0.2f, -0.6f, 0});
        ball->AddComponent<Body>();
        ball->AddComponent<CircleCollider>()->radius = 0.1f;
        view = PhysicsDebugView::Create();
    }
    // Runs two frames. The release has to be queued too, so that the next call is a fresh press.
    void Press() {
        Input::Module().QueueKey(view->toggleKey, true);
        Frame();
        Input::Module().QueueKey(view->toggleKey, false);
        Frame();
    }
    // Pixels of the trigger's outline colour along the gate's left edge (x = 0, pixel 50).
    int TriggerPixels() const {
        const Color c = PhysicsWorld::kTriggerColor;
        return Count(47, 120, 54, 180, {int(c.r * 255), int(c.g * 255), int(c.b * 255), 255}, 12);
    }
    PhysicsDebugView* view = nullptr;
};

}  // namespace

TEST_F(PhysicsDebugViewTest, ItsKeyTogglesAnOutlineOfCollidersTriggersAndContacts) {
    Frame();
    EXPECT_EQ(TriggerPixels(), 0) << "off at first";
    Press();
    EXPECT_GT(TriggerPixels(), 60) << "the trigger's left side, drawn in the window";
    auto* lines = view->GetComponent<LineRenderer>();
    bool contact = false;
    for (const auto& l : lines->lines) contact |= l.color == PhysicsWorld::kContactColor;
    EXPECT_TRUE(contact) << "the ball resting on the floor shows its contact";
    Press();
    EXPECT_EQ(TriggerPixels(), 0) << "and off again";
    EXPECT_TRUE(lines->lines.empty());
}

TEST_F(PhysicsDebugViewTest, TheGamesDebugLinesShowWithItForAsLongAsTheyAreKept) {
    // A red line across the empty band at y = -0.3 (pixel row 70).
    auto redPixels = [&] { return Count(10, 62, 90, 78, fizz_test::kRed, 40); };
    auto draw = [](float duration) {
        DebugLines::Draw({-0.4f, -0.3f, 0}, {0.4f, -0.3f, 0}, Color::Red(), duration);
    };
    draw(1);
    Frame();
    EXPECT_EQ(redPixels(), 0) << "kept, but the overlay is off";
    Press();
    EXPECT_GT(redPixels(), 60) << "shown once the overlay is on";
    // The line has already lived through three frames, one before Press and two inside it, so
    // sixty more take it past its second.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(redPixels(), 0) << "gone after its second";
    draw(0.25f);
    Frame();
    EXPECT_GT(redPixels(), 60);
    for (int i = 0; i < 16; ++i) Frame();
    EXPECT_EQ(redPixels(), 0) << "gone after its quarter second";
}

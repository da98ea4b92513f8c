/*
 * Drives the finger component with queued mouse, touch, gamepad and key input, one frame at a
 * time, and checks which callbacks each frame raises, in which order and with what values. The
 * helpers queue an event and step the runtime once, since queued input takes effect in the next
 * step; the listeners added in SetUp record names and values. Linear displacement is measured from
 * the press, radial displacement from the last position, in degrees about a pivot sampled at the
 * press. The second fixture adds the controller pointer, which feeds the same component from
 * stick, arrow keys and buttons.
 */
#include "toolkit/FingerDisplacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "support/Modules.h"
#include "toolkit/ControllerPointer.h"
#include "toolkit/Pointer.h"

using namespace engine;
using Tovani::FingerDisplacement;
using Calls = std::vector<std::string>;

namespace {

// An orthographic main camera looking at the origin, a finger component, and a journal of the
// callbacks raised in the last frame.
struct FingerFixture : ::testing::Test {
    // Declared first, so the runtime exists before anything is created in it and outlives the
    // records below.
    fizz::test::HeadlessRuntime rt;
    Camera* camera = nullptr;
    FingerDisplacement* finger = nullptr;
    Calls calls;
    // Unlike calls, these two grow over the whole test until it clears them. back() is therefore
    // the last value ever raised, which may come from an earlier frame if the latest one raised
    // nothing.
    std::vector<Vector3> linear;
    std::vector<float> radial;

    void SetUp() override {
        Screen::SetSize(500, 500);
        SceneObject* cam = SceneObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        // Ten units in front of the plane z = 0, where the pivot lies. This is why the tests pass
        // a depth of 10 to ViewportToWorldPoint when they place a pivot.
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographic = true;
        finger = SceneObject::Create("Finger")->AddComponent<FingerDisplacement>();
        FingerDisplacement::Pivot() = {0, 0, 0};  // the middle of the view
        FingerDisplacement::FingerUp().Add([this] { calls.push_back("Up"); });
        FingerDisplacement::FingerDown().Add([this] { calls.push_back("Down"); });
        FingerDisplacement::LinearDisplacement().Add([this](Vector3 v) {
            calls.push_back("Linear");
            linear.push_back(v);
        });
        FingerDisplacement::RadialDispacement().Add([this](float a) {
            calls.push_back("Radial");
            radial.push_back(a);
        });
    }
    // One frame; returns the callbacks it raised.
    Calls Frame() {
        // Cleared before the step, so the result holds this frame's callbacks alone.
        calls.clear();
        rt.Step(1.0f / 60.0f);
        return calls;
    }
    Calls Press(Vector2 px) {
        Input::Module().QueueMouseButton(0, true, px);
        return Frame();
    }
    Calls MoveTo(Vector2 px) {
        Input::Module().QueueMouseMove(px);
        return Frame();
    }
    Calls Release(Vector2 px) {
        Input::Module().QueueMouseButton(0, false, px);
        return Frame();
    }
    Calls Touch(int id, TouchPhase phase, Vector2 px) {
        // A touch stays down in later frames without being queued again, until it is ended or
        // cancelled.
        Input::Module().QueueTouch(id, phase, px);
        return Frame();
    }
    // Screen pixel of a viewport point.
    Vector2 Px(float vx, float vy) const {
        // The screen size is read at each call, so the same viewport point gives other pixels
        // after a resize. Pixels count from the bottom left, y upwards.
        return {vx * static_cast<float>(Screen::Width()), vy * static_cast<float>(Screen::Height())};
    }
};

const Calls kNone{};
// What a frame with the pointer held raises, standing still or not; the linear callback comes
// first.
const Calls kDrag{"Linear", "Radial"};

TEST_F(FingerFixture, MouseFramesRaiseDownAndDragTogetherAndUpOnce) {
    EXPECT_EQ(Frame(), kNone);  // no button: nothing, not even FingerUp

    // The button already counts as held in the frame it goes down.
    EXPECT_EQ(Press(Px(0.7f, 0.5f)), (Calls{"Down", "Linear", "Radial"}));
    // The press is its own starting point, so the first drag measures nothing.
    EXPECT_EQ(linear.back(), Vector3(0, 0, 0));
    EXPECT_EQ(radial.back(), 0);

    EXPECT_EQ(MoveTo(Px(0.7f, 0.52f)), kDrag);
    EXPECT_NEAR(linear.back().x, 0, 1e-5);
    EXPECT_NEAR(linear.back().y, 0.02f, 1e-5);
    EXPECT_EQ(linear.back().z, 0);
    // The finger moves 0.02 of the view at right angles to the line to the pivot, and the factor
    // is 200: 200 x 0.02 = 4.
    EXPECT_NEAR(radial.back(), 4, 1e-3);  // to the right of the pivot, moving up: anticlockwise
    EXPECT_NEAR(finger->viewport.y, 0.52f, 1e-5);
    EXPECT_NEAR(finger->delta.y, 0.02f, 1e-5);

    EXPECT_EQ(Release(Px(0.7f, 0.52f)), (Calls{"Up"}));
    // Letting go also resets the public fields, so no old position or step is left to read.
    EXPECT_EQ(finger->viewport, Vector2(0, 0));
    EXPECT_EQ(finger->delta, Vector2(0, 0));
    EXPECT_EQ(Frame(), kNone);
    EXPECT_EQ(Frame(), kNone);
}

TEST_F(FingerFixture, AReleaseAndPressInOneFrameRaiseAllFourInOrder) {
    Press(Px(0.2f, 0.2f));
    Input::Module().QueueMouseButton(0, false, Px(0.2f, 0.2f));
    Input::Module().QueueMouseButton(0, true, Px(0.8f, 0.8f));
    EXPECT_EQ(Frame(), (Calls{"Up", "Down", "Linear", "Radial"}));
    // Measured from the old press this would be 0.6 in x and y.
    EXPECT_EQ(linear.back(), Vector3(0, 0, 0));  // measured from the new press
}

// Touch differs from the mouse in three ways: the first frame raises Down without a drag, the
// ending frame raises nothing, and Up comes in each frame that has no finger instead of once.
TEST_F(FingerFixture, TouchFramesReadOnlyTheFirstFinger) {
    Input::SetTouchSupported(true);
    EXPECT_EQ(Frame(), (Calls{"Up"}));                // no finger: FingerUp every frame
    EXPECT_EQ(Press(Px(0.3f, 0.3f)), (Calls{"Up"}));  // the mouse is not the pointer now
    // Lets go of the ignored mouse button, so that it is not still held during the touch checks.
    Release(Px(0.3f, 0.3f));

    EXPECT_EQ(Touch(0, TouchPhase::Began, Px(0.7f, 0.5f)), (Calls{"Down"}));  // began is not a move
    EXPECT_EQ(Frame(), kDrag);                                                // stationary counts as a move
    EXPECT_EQ(radial.back(), 0);
    EXPECT_EQ(Touch(0, TouchPhase::Moved, Px(0.7f, 0.52f)), kDrag);
    EXPECT_NEAR(radial.back(), 4, 1e-3);

    // A second finger, wherever it goes, changes nothing.
    EXPECT_EQ(Touch(1, TouchPhase::Began, Px(0.1f, 0.9f)), kDrag);
    EXPECT_EQ(Touch(1, TouchPhase::Moved, Px(0.9f, 0.1f)), kDrag);
    EXPECT_EQ(Touch(1, TouchPhase::Ended, Px(0.9f, 0.1f)), kDrag);
    // The first finger has stood still for three frames, yet linear stays at 0.02 because it
    // counts from where that finger began. Radial counts from the frame before and is back to 0.
    EXPECT_NEAR(linear.back().y, 0.02f, 1e-5);
    EXPECT_EQ(radial.back(), 0);

    EXPECT_EQ(Touch(0, TouchPhase::Ended, Px(0.7f, 0.52f)), kNone);  // the ending frame is silent
    EXPECT_EQ(Frame(), (Calls{"Up"}));
    EXPECT_EQ(Frame(), (Calls{"Up"}));
}

struct RadialCase {
    const char* what;
    int screenW, screenH;
    Vector2 pivot, last, current;  // viewport
    float expected;                // degrees
};

// The angle is 200 times the part of the step at right angles to the line from finger to pivot. In
// the third case the finger is straight above the pivot and moves 0.1 to the left, all of it
// across that line: 200 x 0.1 = 20. A step along the line gives 0, and so does a finger exactly on
// the pivot, where there is no direction to measure against.
TEST_F(FingerFixture, RadialDisplacementTable) {
    const RadialCase cases[] = {
        {"worked example", 500, 500, {0.5f, 0.5f}, {0.7f, 0.5f}, {0.7f, 0.52f}, 4},
        {"clockwise is negative", 500, 500, {0.5f, 0.5f}, {0.7f, 0.5f}, {0.7f, 0.48f}, -4},
        {"pivot off centre, finger above it moving left",
         500,
         500,
         {0.2f, 0.4f},
         {0.2f, 0.8f},
         {0.1f, 0.8f},
         20},
        // r = (-0.2, -0.1) normalised, d = (0, 0.01): 200 x 0.01 x 0.894427.
        {"heights count in view widths", 1000, 500, {0.5f, 0.5f}, {0.7f, 0.7f}, {0.7f, 0.72f}, 1.788854f},
        {"straight toward the pivot", 500, 500, {0.5f, 0.5f}, {0.7f, 0.5f}, {0.6f, 0.5f}, 0},
        {"finger on the pivot", 500, 500, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.52f}, 0},
    };
    for (const RadialCase& c : cases) {
        // Size first, then pivot, then press: the pivot's world point depends on the view's shape,
        // and the press samples it.
        Screen::SetSize(c.screenW, c.screenH);
        FingerDisplacement::Pivot() = camera->ViewportToWorldPoint({c.pivot.x, c.pivot.y, 10});
        Press(Px(c.last.x, c.last.y));
        FingerDisplacement::Pivot() = {100, 100, 0};  // sampled at the press: moving it now changes nothing
        EXPECT_EQ(MoveTo(Px(c.current.x, c.current.y)), kDrag) << c.what;
        EXPECT_NEAR(radial.back(), c.expected, 1e-3) << c.what;
        EXPECT_NEAR(finger->angle, c.expected, 1e-3) << c.what;
        // Ends the drag, so that the next case starts with a press of its own.
        Release(Px(c.current.x, c.current.y));
    }
}

// For the mouse a pause looks like a release: Up comes once, and the real release later raises
// nothing more. For touch it looks like an ending finger, a silent frame, after which Up comes
// each frame as with no finger on the screen.
TEST_F(FingerFixture, APauseLetsGoOfEveryPressAndOneHeldThroughItNeverTurns) {
    auto pause = [](bool paused) { Input::Module().QueuePause(paused); };
    Press(Px(0.7f, 0.5f));
    pause(true);
    EXPECT_EQ(Frame(), (Calls{"Up"})) << "the mouse button is let go";
    pause(false);
    radial.clear();
    EXPECT_EQ(MoveTo(Px(0.7f, 0.6f)), kNone) << "the button still down on the device turns nothing";
    EXPECT_EQ(Release(Px(0.7f, 0.6f)), kNone);
    EXPECT_EQ(Press(Px(0.7f, 0.6f)), (Calls{"Down", "Linear", "Radial"})) << "a new press plays";
    Release(Px(0.7f, 0.6f));

    Input::SetTouchSupported(true);
    Touch(0, TouchPhase::Began, Px(0.7f, 0.5f));
    Touch(1, TouchPhase::Began, Px(0.2f, 0.2f));
    pause(true);
    EXPECT_EQ(Frame(), kNone);  // both fingers cancelled
    // Emptied here so that the last check covers everything from the pause on: a finger held
    // through it must not turn anything.
    radial.clear();
    EXPECT_EQ(Frame(), kNone) << "nothing steps while away";
    pause(false);
    EXPECT_EQ(Frame(), kNone) << "the frame that comes back still stood still";
    EXPECT_EQ(Touch(0, TouchPhase::Moved, Px(0.7f, 0.6f)), (Calls{"Up"})) << "a finger held through it is deaf";
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Touch(0, TouchPhase::Ended, Px(0.7f, 0.6f)), (Calls{"Up"}));
    EXPECT_EQ(Touch(0, TouchPhase::Began, Px(0.7f, 0.6f)), (Calls{"Down"})) << "until it touches again";
    EXPECT_TRUE(radial.empty());
}

TEST_F(FingerFixture, AResizeMidDragKeepsTheFingerCirclingThePivot) {
    // The pivot a little left of the middle; the finger to its right moving up: anticlockwise.
    FingerDisplacement::Pivot() = camera->ViewportToWorldPoint({0.4f, 0.5f, 10});
    Press(Px(0.7f, 0.5f));
    MoveTo(Px(0.7f, 0.52f));
    const float before = radial.back();
    // Makes sure a turn was under way; otherwise the checks after the resize would prove little.
    ASSERT_GT(before, 0);
    // The window turns landscape: the same spot of the window is now at other pixels, and the
    // pivot shows elsewhere in the viewport.
    Screen::SetSize(1000, 500);
    // Steps are taken in viewport units. In pixels the finger goes from x = 350 to x = 700 here,
    // in the viewport it stays at 0.7, so the step is nil.
    EXPECT_EQ(MoveTo(Px(0.7f, 0.52f)), kDrag);
    EXPECT_NEAR(radial.back(), 0, 1e-4) << "no jump from the change of shape";
    MoveTo(Px(0.7f, 0.54f));
    EXPECT_GT(radial.back(), 0) << "still anticlockwise about the pivot where it now shows";
}

TEST_F(FingerFixture, ANaNAngleRaisesNothingAndKeepsTheLastPosition) {
    Press(Px(0.7f, 0.5f));
    finger->rotationFactor = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(MoveTo(Px(0.7f, 0.52f)), (Calls{"Linear"}));
    EXPECT_TRUE(std::isnan(finger->angle));

    finger->rotationFactor = 200;
    EXPECT_EQ(MoveTo(Px(0.7f, 0.54f)), kDrag);
    // From 0.5 to 0.54 is 0.04, and 200 x 0.04 = 8. Had the NaN frame moved the last position on
    // to 0.52, this would be about 4 and the first move would be lost.
    EXPECT_NEAR(radial.back(), 8, 1e-3);  // both moves, from the position before the NaN
}

// Down and both displacements need the camera to place the finger in the view; Up does not. The
// error is counted over several frames of input, so it must not repeat with each one.
TEST_F(FingerFixture, WithoutAMainCameraOnlyFingerUpWorksAndOneErrorIsLogged) {
    ScopedLogCapture log;
    camera->SetEnabled(false);
    EXPECT_EQ(Press(Px(0.7f, 0.5f)), kNone);
    EXPECT_EQ(MoveTo(Px(0.7f, 0.52f)), kNone);
    EXPECT_EQ(Release(Px(0.7f, 0.52f)), (Calls{"Up"}));
    Press(Px(0.7f, 0.5f));
    EXPECT_EQ(log->Count("FingerDisplacement on 'Finger': there is no main camera; finger input is ignored "
                         "until one exists"),
              1);

    camera->SetEnabled(true);
    // The button went down while there was no camera. The drag picks up without a Down, so a
    // listener cannot count on having seen one first.
    EXPECT_EQ(MoveTo(Px(0.7f, 0.52f)), kDrag);
}

// The game controller's and the keyboard's pointer, read through Pointer by the same finger
// component: the pivot is the middle of a 500 x 500 view.
struct PadFixture : FingerFixture {
    // The base fixture has already built the runtime with its modules, and SetUp has not run yet,
    // so the pointer is there before the finger component is created. It is also why Pad() can
    // dereference Find() directly.
    PadFixture() { rt.Install<Tovani::ControllerPointer>(); }
    static const Tovani::ControllerPointer& Pad() { return *Tovani::ControllerPointer::Find(); }
    // Both axes are queued before the one frame, so the stick does not pass through a half-updated
    // position.
    Calls Stick(float x, float y) {
        Input::Module().QueueGamepadAxis(GamepadAxis::LeftX, x);
        Input::Module().QueueGamepadAxis(GamepadAxis::LeftY, y);
        return Frame();
    }
    // Degrees run anticlockwise from the stick's right; push is how far it leans, from 0 at the
    // centre to 1 at full.
    Calls StickAt(float degrees, float push = 1) {
        const float a = degrees * Mathf::Deg2Rad;
        return Stick(push * std::cos(a), push * std::sin(a));
    }
    // Where the pointer is on the circle about the pivot at `degrees`.
    static Vector2 OnCircle(float degrees) {
        // 250 is the middle of the 500 pixel view, and kRadius is a fraction of that view.
        const float r = Tovani::ControllerPointer::kRadius * 500, a = degrees * Mathf::Deg2Rad;
        return {250 + r * std::cos(a), 250 + r * std::sin(a)};
    }
    static float Sum(const std::vector<float>& v) { return std::accumulate(v.begin(), v.end(), 0.0f); }
};

TEST_F(PadFixture, TheStickPressesPastItsRestAndLetsGoBelowALowerPush) {
    struct Step {
        float push;
        Calls calls;
    };
    // The steps build on each other and cannot be reordered: 0.4 does not press from rest, yet
    // 0.35 keeps a press that 0.6 began. The gap between the two limits keeps a stick that
    // trembles near one of them from pressing again and again.
    const Step steps[] = {
        {0.4f, kNone},                            // within the rest
        {0.6f, {"Down", "Linear", "Radial"}},     // a press, held at once, as the mouse's
        {0.35f, kDrag},                           // still held: it lets go lower than it presses
        {0.25f, {"Up"}},
        {0, kNone},
    };
    for (const Step& s : steps) EXPECT_EQ(StickAt(30, s.push), s.calls) << "push " << s.push;

    StickAt(30);
    const Vector3 at = Tovani::Pointer::Position();
    EXPECT_NEAR(at.x, OnCircle(30).x, 1e-3f);
    EXPECT_NEAR(at.y, OnCircle(30).y, 1e-3f) << "the stick's up is the screen's up";
}

TEST_F(PadFixture, CirclingTheStickTurnsAsTheSameCircleOfTheMouseAndAFlickIsCappedPerFrame) {
    // 21 frames: the first is the press at -60 and turns nothing, the other 20 go 6 degrees each.
    // The mouse below does the same with one press and 20 moves, so the two lists match entry by
    // entry.
    for (int i = 0; i <= 20; ++i) StickAt(-60 + 6.0f * static_cast<float>(i));  // 120 degrees anticlockwise
    const std::vector<float> byStick = radial;
    // Centres the stick, so that it is not still held when the mouse takes over.
    StickAt(0, 0);
    radial.clear();
    Press(OnCircle(-60));
    for (int i = 1; i <= 20; ++i) MoveTo(OnCircle(-60 + 6.0f * static_cast<float>(i)));
    Release(OnCircle(60));
    ASSERT_EQ(byStick.size(), radial.size());
    for (std::size_t i = 0; i < radial.size(); ++i) EXPECT_NEAR(byStick[i], radial[i], 1e-3f) << "frame " << i;
    // A step turns by 200 x kRadius x sin 6°, the part of the move across the radius, which is why
    // the sum falls a little off 120.
    EXPECT_NEAR(Sum(radial), 116, 2) << "about a degree of turn per degree of circle";

    StickAt(0);
    // The stick was last held at 60, so a new press starts right at its own angle; the cap applies
    // to movement while held.
    EXPECT_EQ(Pad().Angle(), 0);
    StickAt(90);  // a quarter turn between two frames
    EXPECT_NEAR(Pad().Angle(), Tovani::ControllerPointer::kMaxStepDegrees, 1e-4f);
    // The way round is judged from the capped pointer, not from the stick's former 90. From the
    // cap to -160 the short way is back as long as the cap is under 20 degrees; a larger one would
    // break this check.
    StickAt(-160);  // the short way round: back, not on
    EXPECT_NEAR(Pad().Angle(), 0, 1e-4f);
}

TEST_F(PadFixture, HeldArrowKeysTravelTheCircleSteadilyLeftAnticlockwise) {
    struct Case {
        std::vector<KeyCode> keys;
        float sign;
    };
    // Both arrows together cancel out: no press, no travel and no Up when they are let go.
    for (const Case& c : {Case{{KeyCode::LeftArrow}, 1}, Case{{KeyCode::RightArrow}, -1},
                          Case{{KeyCode::LeftArrow, KeyCode::RightArrow}, 0}}) {
        radial.clear();
        for (KeyCode k : c.keys) Input::Module().QueueKey(k, true);
        const Calls pressed{"Down", "Linear", "Radial"};
        EXPECT_EQ(Frame(), c.sign != 0 ? pressed : kNone);
        const float from = Pad().Angle();
        for (int i = 0; i < 30; ++i) Frame();  // half a second
        // A plain subtraction would be 360 off if the angle wrapped round during the travel.
        const float travelled = Mathf::DeltaAngle(from, Pad().Angle());
        for (KeyCode k : c.keys) Input::Module().QueueKey(k, false);
        EXPECT_EQ(Frame(), c.sign != 0 ? Calls{"Up"} : kNone);
        // 30 frames of 1/60 second make the half second.
        const float travel = c.sign * Tovani::ControllerPointer::kKeyDegreesPerSecond * 0.5f;
        EXPECT_NEAR(travelled, travel, 1e-2f);
        EXPECT_NEAR(Sum(radial), 0.98f * travel, 1.5f) << "the tube turns about as far";
    }
}

TEST_F(PadFixture, AFaceButtonSpaceOrReturnIsATapOfOneFrameWithAMouseOrAFinger) {
    struct Tap {
        const char* what;
        std::function<void(bool)> press;
    };
    const Tap taps[] = {
        {"space", [](bool down) { Input::Module().QueueKey(KeyCode::Space, down); }},
        {"return", [](bool down) { Input::Module().QueueKey(KeyCode::Return, down); }},
        {"south", [](bool down) { Input::Module().QueueGamepadButton(GamepadButton::South, down); }},
        {"north", [](bool down) { Input::Module().QueueGamepadButton(GamepadButton::North, down); }},
    };
    // With touch on and no finger down, Up would come every frame. A button tap must still raise
    // Down alone, and unlike a mouse press it brings no Linear or Radial.
    for (bool touch : {false, true}) {
        Input::SetTouchSupported(touch);
        Frame();
        for (const Tap& t : taps) {
            t.press(true);
            EXPECT_EQ(Frame(), Calls{"Down"}) << t.what << (touch ? " (touch)" : "");
            EXPECT_TRUE(Tovani::Pointer::Down());
            EXPECT_FALSE(Tovani::Pointer::Move()) << "a tap does not drag";
            t.press(false);
            EXPECT_EQ(Frame(), Calls{"Up"}) << t.what << (touch ? " (touch)" : "");
        }
    }
}

}  // namespace

/*
 * Checks the cover, outcome and top views against a scene built in code, one frame at a time. The
 * cover tests share a fixture that counts Shown and Hidden events and consumes animator triggers,
 * then step game time to either side of the half-second hide delay. The remaining tests build
 * their own runtime and look at what the views pass to animators and labels. In each test the
 * runtime comes before the scene, because the scene's objects are created in it.
 */
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/Modules.h"
#include "ui/LevelTopView.h"
#include "ui/ViewScene.h"

using namespace engine;
using namespace fizz::test;

namespace {
// Coarse frames keep the sums short: the half-second fade is 10 frames, so tests look after 9
// (0.45 s) and 11 (0.55 s) and leave the exact boundary to rounding.
constexpr float kFrame = 0.05f;

// Member order matters: rt exists before s builds its objects, and the counters are set before the
// constructor body attaches the listeners that raise them.
struct CoverFixture : ::testing::Test {
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt;
    ViewScene s;
    int shown = 0, hidden = 0;
    CoverFixture() {
        s.cover->Shown.AddListener([this] { ++shown; });
        s.cover->Hidden.AddListener([this] { ++hidden; });
    }
    // Reads a trigger and clears it, so that each set can be counted.
    bool TakeTrigger(const char* name) {
        bool set = s.CoverAnimator()->IsTriggerSet(name);
        s.CoverAnimator()->ResetTrigger(name);
        return set;
    }
};
}  // namespace

TEST_F(CoverFixture, ShowFadesInAndHideFadesOutThenSwitchesOffHalfASecondLater) {
    s.cover->Show();
    EXPECT_TRUE(TakeTrigger("FadeIn"));
    EXPECT_TRUE(s.cover->IsShown());
    EXPECT_EQ(shown, 1);
    rt.Step(kFrame);

    s.cover->Hide();
    EXPECT_TRUE(TakeTrigger("FadeOut"));
    rt.StepFrames(9, kFrame);  // 0.45 s
    EXPECT_TRUE(s.cover->IsShown());
    EXPECT_EQ(hidden, 0);
    // Eleven frames in all, 0.55 s after Hide, so the delay has passed.
    rt.StepFrames(2, kFrame);
    EXPECT_FALSE(s.cover->IsShown());
    EXPECT_EQ(hidden, 1);
    // Hiding a hidden cover does nothing at all.
    s.cover->Hide();
    EXPECT_FALSE(TakeTrigger("FadeOut"));
    // A full second, twice the delay, so a wait started by mistake would have shown up in the
    // count.
    rt.StepFrames(20, kFrame);
    EXPECT_EQ(hidden, 1);
}

TEST_F(CoverFixture, ShowDuringTheFadeOutKeepsItUpUntilThePendingHideLands) {
    s.cover->Show();
    TakeTrigger("FadeIn");
    s.cover->Hide();
    rt.StepFrames(4, kFrame);
    // Comes 0.2 s into the fade. The object is still active, so the fade-in trigger is set again
    // but Shown is not raised a second time.
    s.cover->Show();
    EXPECT_TRUE(TakeTrigger("FadeIn"));
    EXPECT_EQ(shown, 1);
    // Seven more frames make 0.55 s since Hide: the second Show did not cancel the wait.
    rt.StepFrames(7, kFrame);
    EXPECT_FALSE(s.cover->IsShown());
    EXPECT_EQ(hidden, 1);
}

TEST_F(CoverFixture, HidingTwiceFadesOutTwiceAndTheFirstHideEndsTheSecondWait) {
    s.cover->Show();
    s.cover->Hide();
    EXPECT_TRUE(TakeTrigger("FadeOut"));
    rt.StepFrames(2, kFrame);
    s.cover->Hide();
    EXPECT_TRUE(TakeTrigger("FadeOut"));
    // Now 0.55 s after the first Hide but 0.45 s after the second, so it must be the first wait
    // that switched the cover off.
    rt.StepFrames(9, kFrame);
    EXPECT_FALSE(s.cover->IsShown());
    EXPECT_EQ(hidden, 1);
    // Switching the cover off dropped the second wait with it.
    rt.StepFrames(10, kFrame);
    EXPECT_EQ(hidden, 1);
}

TEST_F(CoverFixture, AtTimeScaleZeroTheFadeOutWaitsForTimeToRunAgain) {
    s.cover->Show();
    s.cover->Hide();
    Time::SetTimeScale(0);
    // Five seconds' worth of frames, ten times the delay, none of which counts as game time.
    rt.StepFrames(100, kFrame);
    EXPECT_TRUE(s.cover->IsShown());
    Time::SetTimeScale(1);
    rt.StepFrames(11, kFrame);
    EXPECT_FALSE(s.cover->IsShown());
    EXPECT_EQ(hidden, 1);
}

TEST(CoverWithoutAnimator, FailsBeforeChangingAnything) {
    fizz::test::HeadlessRuntime rt;
    ViewScene s(false);
    int shown = 0;
    s.cover->Shown.AddListener([&] { ++shown; });
    // The exception has to come before the object is activated or Shown is raised, so a failed
    // call leaves no half-shown cover.
    EXPECT_THROW(s.cover->Show(), NullReferenceException);
    EXPECT_FALSE(s.cover->sceneObject().ActiveSelf());
    EXPECT_EQ(shown, 0);
    // Activated by hand because Hide does nothing on a hidden cover and would not get as far as
    // the animator.
    s.cover->sceneObject().SetActive(true);
    EXPECT_THROW(s.cover->Hide(), NullReferenceException);
    EXPECT_TRUE(s.cover->sceneObject().ActiveSelf());
}

TEST(LevelCompleteViewStars, EachShowingPassesTheLastStarCount) {
    fizz::test::HeadlessRuntime rt;
    ViewScene s;
    AnimationController* anim = s.WinAnimator();
    s.win->SetStars(2);
    s.win->Show();
    // First showing: the controller is found before the first frame.
    EXPECT_EQ(anim->GetInteger("Stars"), 0);
    rt.Step(kFrame);
    EXPECT_EQ(anim->GetInteger("Stars"), 2);
    // While shown, a new count waits for the next showing.
    s.win->SetStars(3);
    rt.Step(kFrame);
    EXPECT_EQ(anim->GetInteger("Stars"), 2);
    s.win->Hide();
    s.win->Show();
    // No frame is stepped here: the controller was found during the first showing, so Show can
    // pass the count on at once.
    EXPECT_EQ(anim->GetInteger("Stars"), 3);
}

TEST(LevelCompleteViewStars, WorksWithoutAnAnimator) {
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt;
    ViewScene s;
    // Removed before the first showing, so the view has no controller to find when its first frame
    // runs.
    DestroyImmediate(s.WinAnimator());
    s.win->SetStars(1);
    s.win->Show();
    rt.Step(kFrame);
    EXPECT_TRUE(s.win->BackgroundButton->sceneObject().ActiveInHierarchy());
    EXPECT_FALSE(log->AnyContaining("", LogLevel::Error));
}

TEST(LevelTopViewCaption, ReadsLevelInCapitals) {
    fizz::test::HeadlessRuntime rt;
    auto* o = SceneObject::Create("Top");
    auto* top = o->AddComponent<LevelTopView>();
    top->_level = SceneObject::Create("Caption", o)->AddComponent<TextLabel>();
    top->SetLevel(12);
    EXPECT_EQ(top->_level->text, "LEVEL 12");
}

TEST(OutcomeCardTexts, TheWinCardNamesTheLevelAndTheFailCardSaysWhyUntilItHides) {
    fizz::test::HeadlessRuntime rt;
    ViewScene s;
    s.win->SetLevel(7);
    EXPECT_EQ(s.winLevel->text, "Level 7");

    struct Case {
        LevelFailReason reason;
        // A reference to the view's own field, so the expected text follows any change of wording.
        const std::string& text;
    } cases[] = {{LevelFailReason::FirstStarOutOfReach, s.fail->_outOfReachText},
                 {LevelFailReason::TubeEmpty, s.fail->_tubeEmptyText},
                 {LevelFailReason::None, s.fail->_noReasonText}};
    for (const Case& c : cases) {
        s.fail->SetReason(c.reason);
        s.fail->Show();
        EXPECT_EQ(s.failReason->text, c.text) << ToString(c.reason);
        s.fail->Hide();
    }
    // Hide drops the reason. The second Show has no SetReason before it and must fall back to the
    // default text.
    s.fail->SetReason(LevelFailReason::TubeEmpty);
    s.fail->Show();
    s.fail->Hide();
    s.fail->Show();  // lost some other way: no stale reason
    EXPECT_EQ(s.failReason->text, s.fail->_noReasonText);
    // If the two texts were equal, the loop above could not tell one reason from the other.
    EXPECT_NE(s.fail->_outOfReachText, s.fail->_tubeEmptyText);
}

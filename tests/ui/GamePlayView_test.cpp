/*
 * Checks the in-game HUD by calling its methods, stepping frames by hand and looking at the scene
 * objects beneath it. A fill value goes from FillProgress() to the bar, which reports it on a
 * frame to the star checks; a star whose threshold is reached raises its event, writes a log line
 * and lights its mark. The fixture gathers events and log lines in one journal, so their order can
 * be compared as a whole. Latches keep a star from firing twice until the fill bar or the view is
 * shown again.
 */
#include "ui/GamePlayView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/Modules.h"
#include "ui/ViewScene.h"

using namespace engine;
using namespace fizz::test;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Star events and log lines in one journal, to check their interleaving.
struct JournalSink : LogSink {
    // Not owned: the fixture points this at its journal and must remove the sink before the
    // journal goes.
    std::vector<std::string>* lines = nullptr;
    void Write(LogLevel, std::string_view text) override { lines->emplace_back(text); }
};

struct HudFixture : ::testing::Test {
    std::vector<std::string> journal;
    std::shared_ptr<JournalSink> sink = std::make_shared<JournalSink>();
    fizz::test::HeadlessRuntime rt;
    ViewScene s;
    GamePlayView* hud = s.hud;

    HudFixture() {
        Log::SetConsoleEnabled(false);
        sink->lines = &journal;
        Log::AddSink(sink);
        hud->FirstStarTriggered.AddListener([this] { journal.push_back("first"); });
        hud->SecondStarTriggered.AddListener([this] { journal.push_back("second"); });
        hud->ThirdStarTriggered.AddListener([this] { journal.push_back("third"); });
        hud->Show();
        hud->SetFirstStarThreshold(0.25f);
        hud->SetSecondStarThreshold(0.5f);
        hud->SetThirdStarThreshold(0.75f);
        // Thresholds are in place before the bar starts reporting, and the frame run after it lets
        // the view settle, so tests begin with an empty bar and an empty journal.
        hud->ShowFillProgress();
        rt.Step(kFrame);
    }
    ~HudFixture() override {
        Log::RemoveSink(sink);
        Log::SetConsoleEnabled(true);
    }
    // The bar passes a new value on during a frame rather than within the call, so a step must
    // follow.
    void Fill(float f) {
        hud->FillProgress(f);
        rt.Step(kFrame);
    }
};
}  // namespace

TEST_F(HudFixture, AJumpPastAllThresholdsFiresTheStarsInOrderInOneReport) {
    Fill(0.2f);
    EXPECT_TRUE(journal.empty());
    Fill(0.8f);
    // One report of 0.8 passes 0.25, 0.5 and 0.75 together. Each event comes before its own log
    // line, and both come before the next star's.
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "Reached First Start!", "second",
                                                 "Reached Second Start!", "third", "Reached Third Start!"}));
    // Dropping below and rising again fires nothing.
    Fill(0.1f);
    Fill(0.9f);
    EXPECT_EQ(journal.size(), 6u);
    // Showing the fill bar again re-arms them (the second listener is kept in check by the latches).
    journal.clear();
    hud->ShowFillProgress();
    Fill(0.95f);
    EXPECT_EQ(journal.size(), 6u);
    // So does enabling the view.
    journal.clear();
    hud->Hide();
    hud->Show();
    // A threshold met exactly counts as reached: 0.5 fires the second star, while 0.75 is still
    // ahead.
    Fill(0.5f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"first", "Reached First Start!", "second", "Reached Second Start!"}));
}

TEST_F(HudFixture, ThresholdsAreIndependentAndTheirMarksClampToTheBar) {
    hud->SetFirstStarThreshold(0.6f);
    hud->SetSecondStarThreshold(-0.5f);
    hud->SetThirdStarThreshold(1.5f);
    // The bar spans x from -300 to 300, so 0.6 lands at -300 + 360 = 60, while -0.5 and 1.5 are
    // held at the two ends. Only the mark's place is clamped; the threshold keeps its value, as
    // the fills below show.
    EXPECT_FLOAT_EQ(hud->_firstStart->transform().LocalPosition().x, -300 + 600 * 0.6f);
    EXPECT_FLOAT_EQ(hud->_secondStart->transform().LocalPosition().x, -300);
    EXPECT_FLOAT_EQ(hud->_thirdStart->transform().LocalPosition().x, 300);
    EXPECT_FLOAT_EQ(hud->_thirdStart->transform().LocalPosition().y, 30);  // y kept
    Fill(0.7f);
    // The stars are compared in a fixed order, not by threshold: first (0.6) is reported ahead of
    // second (-0.5).
    EXPECT_EQ(journal,
              (std::vector<std::string>{"first", "Reached First Start!", "second", "Reached Second Start!"}));
    Fill(1.5f);  // clamped to 1: a threshold above 1 is never reached
    EXPECT_FLOAT_EQ(hud->_fillProgressBar->Progress(), 1);
    EXPECT_EQ(journal.size(), 4u);
    // Moving a fired mark does not re-arm it.
    hud->SetFirstStarThreshold(0.9f);
    Fill(0.95f);
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(HudFixture, HidingTheFillBarEmptiesItAndDropsOnlyRunTimeListeners) {
    int authored = 0, empty = 0;
    // Stands for a listener wired up in the scene; unlike those added at run time, it must outlive
    // the hiding.
    hud->_fillProgressBar->onProgress.AddAuthoredListener(
        {Ref<Object>(hud), "Count", [&](float) { ++authored; }});
    hud->_fillProgressBar->onProgressEmpty.AddListener([&] { ++empty; });
    hud->HideFillProgress();
    EXPECT_FALSE(hud->_fillProgressBar->sceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(hud->_fillProgressBar->_currentProgress, 0);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(hud->_fillProgressBar->onProgress.RuntimeListenerCount(), 0u);
    // The bar reports again once shown, but only to its authored listener: no star fires.
    hud->_fillProgressBar->sceneObject().SetActive(true);
    Fill(0.9f);
    // One call in total: emptying the bar on hiding gave no progress report, and 0.9 gave this
    // one. Activating the object directly does not reconnect the star checks as ShowFillProgress()
    // does.
    EXPECT_EQ(authored, 1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(HudFixture, PartsSwitchAndTextsFollowTheCalls) {
    hud->SetLevel(5);
    EXPECT_EQ(hud->_uiText->text, "Level 5");
    EXPECT_TRUE(hud->_uiText->sceneObject().ActiveSelf());
    EXPECT_TRUE(hud->_stageRoot->ActiveSelf());
    hud->HideLevelNumber();
    EXPECT_FALSE(hud->_uiText->sceneObject().ActiveSelf());
    EXPECT_FALSE(hud->_stageRoot->ActiveSelf());

    hud->ShowTapMessage();
    hud->HideHint();
    EXPECT_FALSE(hud->_buttonStart->sceneObject().ActiveSelf());
    EXPECT_FALSE(hud->_startHint->ActiveSelf());
    // HideHint() leaves the tap message off as well, and ShowHint() does not bring it back.
    EXPECT_FALSE(hud->_tapMessage->ActiveSelf());
    hud->ShowHint();
    EXPECT_TRUE(hud->_buttonStart->sceneObject().ActiveSelf());
    EXPECT_TRUE(hud->_startHint->ActiveSelf());
    EXPECT_FALSE(hud->_tapMessage->ActiveSelf());

    // The parts keep their state while the view is hidden.
    hud->Hide();
    hud->Show();
    EXPECT_TRUE(hud->_buttonStart->sceneObject().ActiveSelf());
}

TEST_F(HudFixture, TheTapBarStartsEmptyClampsAndItsHideRaisesTheViewsHidden) {
    int empty = 0, hidden = 0;
    hud->_tapProgressBar->onProgressEmpty.AddListener([&] { ++empty; });
    hud->Hidden.AddListener([&] { ++hidden; });
    hud->ShowTapProgress();
    EXPECT_TRUE(hud->_tapProgressBar->sceneObject().ActiveSelf());
    // Showing the tap bar reports it empty within the call, without waiting for a frame.
    EXPECT_EQ(empty, 1);
    hud->TapProgress(-0.2f);
    EXPECT_FLOAT_EQ(hud->_tapProgressBar->Progress(), 0);
    hud->TapProgress(1.7f);
    EXPECT_FLOAT_EQ(hud->_tapProgressBar->Progress(), 1);
    EXPECT_TRUE(hud->_tapProgressBar->endReached);
    hud->HideTapProgress();
    EXPECT_FALSE(hud->_tapProgressBar->sceneObject().ActiveSelf());
    // Hiding the tap bar alone raises Hidden though the view stays shown, so a listener can't take
    // the event to mean that the whole view has gone.
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(hud->IsShown());
    // Enabling the view clears the tap bar's full latch.
    hud->Hide();
    hud->Show();
    EXPECT_FALSE(hud->_tapProgressBar->endReached);
}

TEST(HudAuthoring, AMissingReferenceFailsTheCallWithTheFieldNamed) {
    fizz::test::HeadlessRuntime rt;
    ViewScene s;
    s.hud->_uiText = nullptr;
    try {
        s.hud->SetLevel(3);
        FAIL() << "no error";
    } catch (const NullReferenceException& e) {
        EXPECT_NE(std::string(e.what()).find("_uiText"), std::string::npos);
    }
}

TEST_F(HudFixture, MarksAreUnlitUntilTheirStarIsReachedThenSparkleAndComeBackUnlitForTheNextLevel) {
    auto sprite = [this](int i) { return s.marks[i]->GetComponent<Image>()->sprite; };
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(s.marks[i]->IsLit());
        EXPECT_EQ(sprite(i), "StarMarkSlot");
    }
    Fill(0.3f);
    EXPECT_TRUE(s.marks[0]->IsLit());
    EXPECT_EQ(sprite(0), "StarMark");
    EXPECT_TRUE(s.marks[0]->_sparkle->sceneObject().ActiveSelf()) << "it pops with a sparkle";
    EXPECT_FALSE(s.marks[1]->IsLit());
    EXPECT_EQ(sprite(1), "StarMarkSlot");
    for (int i = 0; i < 45; ++i) rt.Step(kFrame);
    EXPECT_FALSE(s.marks[0]->_sparkle->sceneObject().ActiveSelf()) << "the sparkle is brief";
    EXPECT_TRUE(s.marks[0]->IsLit()) << "the star stays lit";

    hud->HideFillProgress();
    hud->ShowFillProgress();  // the next level's intro
    // No frame runs between or after the two calls, so the marks must be unlit by the calls
    // themselves.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.marks[i]->IsLit());
}

TEST_F(HudFixture, TheTitleShowsOnTheRunsFirstStartScreenOnly) {
    engine::SceneObject& title = *hud->_title;
    hud->ShowHint();
    EXPECT_TRUE(title.ActiveSelf());
    hud->HideHint();
    EXPECT_FALSE(title.ActiveSelf()) << "play begins";
    hud->ShowHint();
    EXPECT_FALSE(title.ActiveSelf()) << "the next level's start screen";
}

TEST_F(HudFixture, TheTurnHintTracesAClockwiseTurnHoldsItAndLifts) {
    TurnHint& hint = *hud->_turnHint;
    // PoseAt() works from the time passed in, so the motion can be sampled before the hint is
    // shown or a frame runs.
    const auto start = hint.PoseAt(0), traced = hint.PoseAt(hint._traceTime);
    const auto held = hint.PoseAt(hint._traceTime + hint._holdTime - 0.01f);
    EXPECT_FLOAT_EQ(start.angle, hint._startAngle);
    EXPECT_FLOAT_EQ(traced.angle, hint._startAngle - hint._sweep) << "clockwise: the angle falls";
    EXPECT_LT(hint.PoseAt(hint._traceTime / 2).angle, start.angle);
    EXPECT_FLOAT_EQ(held.angle, traced.angle) << "and holds";
    EXPECT_FLOAT_EQ(held.alpha, 1);
    EXPECT_FLOAT_EQ(hint.PoseAt(hint._traceTime + hint._holdTime + 0.2f).alpha, 0) << "lifted";
    // A round is trace, hold and rest; a time moved on by one full round must give the same angle.
    const float round = hint._traceTime + hint._holdTime + hint._restTime;
    EXPECT_FLOAT_EQ(hint.PoseAt(round + 0.3f).angle, hint.PoseAt(0.3f).angle) << "over and over";

    hud->ShowTurnHint({1, 2, 0});
    ASSERT_TRUE(hint.sceneObject().ActiveSelf());
    for (int i = 0; i < 30; ++i) rt.Step(kFrame);
    const Vector2 fingerAt = hint._finger->AnchoredPosition();
    hud->ShowTurnHint({1, 2, 0});  // told again while shown: the finger goes on where it was
    // No frame has run since the position was read, so a difference could only come from the
    // second call starting the motion over.
    EXPECT_EQ(hint._finger->AnchoredPosition(), fingerAt);
    hud->HideTurnHint();
    EXPECT_FALSE(hint.sceneObject().ActiveSelf());
}

// The first level sets its thresholds while the HUD's marks have never been shown, before they have
// laid themselves out from their authored anchored positions: the marks must still stand at them.
TEST(HudMarks, AThresholdSetBeforeItsMarkFirstShowsPlacesTheMark) {
    fizz::test::HeadlessRuntime rt;
    ViewScene s;
    GamePlayView* hud = s.hud;
    // An inactive parent keeps the mark from being laid out, so the threshold is set while the
    // authored position (100, 30) has not yet been applied.
    SceneObject* hidden = SceneObject::Create("Hidden", &hud->_fillProgressBar->sceneObject());
    hidden->SetActive(false);
    RectTransform* mark = MakeRect(hidden, "Mark", {100, 30}, {40, 40});  // laid out when first shown
    hud->_firstStart = &mark->sceneObject();
    hud->SetFirstStarThreshold(0.35f);
    hidden->SetActive(true);
    rt.Step(kFrame);
    mark->SyncLocalPosition();
    const float span = hud->_finalStarPosition - hud->_initialStarPosition;
    // With the bar's ends at -300 and 300, 0.35 gives -300 + 210 = -90. A first layout that went
    // back to the authored position would undo this.
    EXPECT_NEAR(mark->LocalPosition().x, hud->_initialStarPosition + span * 0.35f, 1e-3f);
}

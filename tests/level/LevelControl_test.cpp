// One level played through in a small scene with the mouse: the intro, the pour, the outro, the
// taps, the reaction and the outcome.
#include "LevelScene.h"
#include "engine/render/SpriteRenderer.h"
#include "level/ColorTable.h"
#include "toolkit/Easing.h"
#include "ui/GamePlayView.h"
#include "ui/LevelCompleteView.h"
#include "ui/LevelFailView.h"
#include "ui/PlayerSettings.h"
#include "ui/TurnHint.h"

using namespace fizz::test;
using engine::HapticPreset;
using engine::Time;

namespace {

// True if the preset was recorded at least once since the fixture was made; order and repeats
// don't matter.
bool Played(const engine::HapticsRecorder& r, HapticPreset preset) {
    for (HapticPreset p : r.Played())
        if (p == preset) return true;
    return false;
}

}  // namespace

TEST_F(LevelTest, TheIntroSlidesTheTubeInOverIntroTimeAndDropsTurnsMadeMeanwhile) {
    Build();
    EXPECT_FALSE(tube->sceneObject().ActiveSelf()) << "the tube comes with the intro";
    EXPECT_EQ(Tovani::FingerDisplacement::Pivot(), kPour) << "the finger circles where the tube was placed";
    // A quarter of the one-second intro, enough for the tube and the fill bar to have been
    // switched on.
    Frames(15);
    EXPECT_TRUE(tube->sceneObject().ActiveSelf());
    EXPECT_TRUE(views->hud->_fillProgressBar->sceneObject().ActiveSelf())
        << "the fill bar shows from the intro on";
    EXPECT_FLOAT_EQ(views->hud->_secondStartProgress, 0.35f) << "the thresholds reach the HUD";
    EXPECT_TRUE(log->Contains("Tube intial amount of liquid 60"));

    // The press, 20 moves and the release take 22 frames, so with the 15 before them the whole
    // gesture ends near 0.62 s, inside the intro.
    Circle(-90, 20);  // a quarter turn while the tube slides in
    Release();
    ASSERT_TRUE(RunUntil(LevelState::Active, 2));
    // Half a second of pouring time is recorded as well, so a turn that was merely postponed to
    // the Active state would show up as tilt in the loop below.
    Frames(30);
    const StepProbe::Step* active = probe->First(LevelState::Active);
    ASSERT_NE(active, nullptr);
    EXPECT_NEAR(active->time, 1.0f, 1e-4f) << "introTime after the level was enabled";
    for (const StepProbe::Step& s : probe->steps) {
        if (s.state == LevelState::Intro) {
            // The step's time serves directly as the eased fraction because the intro starts at
            // time 0 and lasts 1 s; with another introTime it would have to be divided by it.
            const float e = Tovani::Curves::Easing::Exponential::Out(s.time);
            EXPECT_NEAR(s.tube.x, kStart.x + (kPour.x - kStart.x) * e, 1e-4f) << "at " << s.time;
            EXPECT_NEAR(s.tube.y, kStart.y + (kPour.y - kStart.y) * e, 1e-4f) << "at " << s.time;
        }
        EXPECT_NEAR(s.tilt, 0, 1e-3f) << "the turn made during the intro was dropped, at " << s.time;
    }
    EXPECT_NEAR(active->tube.x, kPour.x, 1e-5f);
    EXPECT_EQ(level->_fsm.CurrentState(), LevelState::Active);
}

TEST_F(LevelTest, AnIntroTimeOfZeroPlacesTheTubeAtOnce) {
    Build();
    // Changed after Build but before the first frame, so no physics step has run with the old
    // value; the first step the probe records must then be Active.
    level->introTime = 0;
    Frames(3);
    ASSERT_FALSE(probe->steps.empty());
    EXPECT_EQ(probe->steps.front().state, LevelState::Active);
    EXPECT_NEAR(probe->steps.front().tube.x, kPour.x, 1e-5f);
}

TEST_F(LevelTest, ThePourEndsAtTheThirdThresholdWithTheBarFullAndTheRestHeldInTheTube) {
    Build({60});  // a stage of 20 pieces: the third star at 10
    ASSERT_TRUE(RunUntil(LevelState::Active, 2));
    // The button stays down after the 40 frames, so the tube is held tipped until enough pieces
    // have landed; Release() comes only once the Outro is reached.
    Circle(-140, 40);
    ASSERT_TRUE(RunUntil(LevelState::Outro, 10));
    const StepProbe::Step* outro = probe->First(LevelState::Outro);
    EXPECT_GE(outro->level, 0.5f);
    EXPECT_GT(outro->inTube, 0);
    // Exactly 1, although the level is only about half: reaching the third star fills the bar
    // whatever the cup holds.
    EXPECT_EQ(views->hud->_fillProgressBar->Progress(), 1.0f) << "the bar jumps to full";
    Release();

    ASSERT_TRUE(RunUntil(LevelState::Tapping, 3));
    EXPECT_FALSE(mouthBox->isTrigger) << "the mouth is closed";
    const int held = tube->CurrentAmountOfLiquid();
    EXPECT_GT(held, 0);
    // Pieces that pass the mouth leave their group, so the groups' children are the pieces still
    // held, and their sum must match the tube's own count.
    std::size_t inGroups = 0;
    for (const auto& group : tube->_liquids) {
        inGroups += group->ChildCount();
        for (std::size_t i = 0; i < group->ChildCount(); ++i) {
            // Positions are taken in the tube's own space, so the limits below are plain half
            // sizes however the tube is turned or placed.
            const engine::Vector3 at =
                tube->transform().InverseTransformPoint(group->Child(i)->transform().Position());
            EXPECT_LT(std::fabs(at.x), kInnerWidth / 2) << group->Child(i)->Name() << " is out of the tube";
            EXPECT_LT(std::fabs(at.y), kInnerHeight / 2) << group->Child(i)->Name() << " is out of the tube";
        }
    }
    EXPECT_EQ(inGroups, static_cast<std::size_t>(held)) << "the held pieces never passed the mouth";
    EXPECT_EQ(level->LevelStars(), 3);
    EXPECT_TRUE(log->Contains("Enter Tapping"));
    // On the way from its pouring place through its end point, at least as far as that.
    const engine::Vector3 way = kEnd - kPour, went = tube->transform().Position() - kPour;
    // The cross product of the two paths is 0 when they lie on one line, which checks the
    // direction without fixing how far the tube has gone.
    EXPECT_NEAR(way.x * went.y - way.y * went.x, 0, 1e-3f) << "the tube left toward its end point";
    // way is (4.8, 2.5, 0), so its square is 29.29; a dot product of at least that means the
    // tube's path, measured along way, is no shorter than way itself.
    EXPECT_GE(engine::Vector3::Dot(went, way), way.SqrMagnitude() - 1e-4f) << "the tube went past its end point";
    // Folds the angle into -180..180 so that a tube a degree short of a full turn passes: 359
    // gives 539 mod 360 - 180 = -1.
    EXPECT_NEAR(std::fmod(tube->transform().EulerAngles().z + 180, 360) - 180, 0, 1) << "upright again";
}

TEST_F(LevelTest, ATubeTooSmallForTheFirstStarFailsAQuarterSecondAfterTheOutro) {
    // The stage size is what the fill is measured against: 60 / 1000 = 0.06, below the first
    // threshold of 0.2, so pouring everything could not earn a star.
    balance._minAmoutPerTube = 1000;  // 60 pieces of 1000: not even a fifth
    Build();
    ASSERT_TRUE(RunUntil(LevelState::Outro, 2));
    const float outroAt = probe->First(LevelState::Outro)->time;
    EXPECT_NEAR(outroAt, probe->First(LevelState::Active)->time + Time::FixedDeltaTime(), 1e-4f)
        << "the first step of the pour ends it";
    float failedAt = -1;
    // Polls once a frame, so failedAt can be up to one frame late; the upper bound below allows
    // for that with kFrame. The two-second limit leaves room for the outro of 1 s and the wait of
    // 0.25 s.
    while (Time::Seconds() < outroAt + 2 && failedAt < 0) {
        Frames(1);
        if (log->Contains("Level Failed")) failedAt = Time::Seconds();
    }
    ASSERT_GT(failedAt, 0);
    const float outroEnd = outroAt + level->introTime;
    EXPECT_GE(failedAt, outroEnd + 0.25f - 1e-4f);
    EXPECT_LE(failedAt, outroEnd + 0.25f + kFrame + 1e-4f);
    EXPECT_FALSE(level->Enabled());
    EXPECT_FALSE(log->Contains("Enter Tapping"));
    EXPECT_TRUE(first->sceneObject().ActiveSelf()) << "a lost level leaves the cameras as they are";
    EXPECT_TRUE(Played(*haptics, HapticPreset::Warning));
    EXPECT_FALSE(Played(*haptics, HapticPreset::Failure));
    EXPECT_EQ(views->fail->Reason(), LevelFailReason::FirstStarOutOfReach) << "the fail card says why";
    EXPECT_EQ(views->failReason->text, views->fail->_outOfReachText);
}

TEST_F(LevelTest, ATubePouredBesideTheCupIsLostAsEmptyWithoutTheFirstStar) {
    // 0.05 of a stage of 20 is one piece, so the ten in the tube could reach the star. That rules
    // out FirstStarOutOfReach and leaves the empty tube as the reason.
    balance._firstStarThreshold = 0.05f;  // a single piece in the cup would do
    Build({10});
    // At x = 8 the cup's trigger covers 6.75 to 9.25, far from the tube pouring at x = -1.
    cup->transform().SetPosition({8, -3.9f, 0});  // far off: every piece misses
    ASSERT_TRUE(RunUntil(LevelState::Active, 2));
    Circle(-150, 30);
    ASSERT_TRUE(RunUntil(LevelState::Outro, 10));
    Release();
    EXPECT_TRUE(tube->IsEmpty());
    // Two seconds cover the outro of 1 s and the quarter second before the loss is declared.
    Frames(120);
    ASSERT_TRUE(log->Contains("Level Failed")) << "at " << level->LiquidLevel();
    EXPECT_EQ(views->fail->Reason(), LevelFailReason::TubeEmpty);
}

TEST_F(LevelTest, TapsShakeTheCupAndTheSixthStartsTheReactionThenThreeStarsAreWonTwoSecondsAfterTheTopUp) {
    BuildFreeLevel();
    GamePlayView& hud = *views->hud;
    ASSERT_TRUE(RunUntil(LevelState::Tapping, 4));
    // The message and tap timings below are measured from here or from the first tap, not from the
    // start of the level.
    const float tappingAt = Time::Seconds();
    EXPECT_TRUE(log->Contains("Enter Tapping"));
    EXPECT_FALSE(first->sceneObject().ActiveSelf()) << "the pour camera hands over";
    EXPECT_TRUE(second->IsLive());
    EXPECT_TRUE(hud._tapMessage->ActiveSelf()) << "the message shows from the first tapping step";
    EXPECT_TRUE(hud._tapProgressBar->sceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(cup->ShakeDerecese, balance._tappingDicreaseFactor);

    while (Time::Seconds() < tappingAt + 0.5f) Frames(1);
    EXPECT_TRUE(hud._tapMessage->ActiveSelf());
    Tap();
    const float tapAt = Time::Seconds();
    EXPECT_FALSE(hud._tapMessage->ActiveSelf()) << "a tap hides it at once";
    EXPECT_NEAR(hud._tapProgressBar->Progress(), cup->ShakeAmount(), 0.001f) << "the tap bar shows the shake";
    while (Time::Seconds() < tappingAt + 1.5f) Frames(1);
    EXPECT_TRUE(hud._fillProgressBar->sceneObject().ActiveSelf()) << "the fill bar stays while tapping";
    while (Time::Seconds() < tapAt + 0.95f) Frames(1);
    EXPECT_FALSE(hud._tapMessage->ActiveSelf()) << "not yet a second without a tap";
    while (Time::Seconds() < tapAt + 1.05f) Frames(1);
    EXPECT_TRUE(hud._tapMessage->ActiveSelf()) << "back after a second without a tap";

    // Each round is 0.1 s: four idle frames and the two of Tap(). Five taps of 0.2 sum to 1.0, so
    // the smallest drain keeps the shake under the limit of 1, and the sixth carries it over.
    for (int i = 2; i <= 5; ++i) {
        Frames(4);
        Tap();
    }
    EXPECT_EQ(level->_fsm.CurrentState(), LevelState::Tapping) << "five taps less the drain stay below 1";
    EXPECT_LT(cup->ShakeAmount(), 1);
    EXPECT_GT(cup->ShakeAmount(), 0.9f);
    Frames(4);
    Tap();
    // Checks only that tapping was left, without naming the state the level has moved on to by the
    // end of the tap's second frame.
    EXPECT_NE(level->_fsm.CurrentState(), LevelState::Tapping) << "the sixth tap reacts";
    EXPECT_FALSE(hud._tapProgressBar->sceneObject().ActiveSelf());
    EXPECT_TRUE(Played(*haptics, HapticPreset::Failure));

    float topUpAt = -1;
    // The cup starts this phase short of full, so the reaction waits for the top-up; the loop
    // finds the first frame after which the cup has reacted and uses it as the start of the
    // two-second wait.
    while (topUpAt < 0 && Time::Seconds() < tappingAt + 10) {
        Frames(1);
        if (cup->hasReacted()) topUpAt = Time::Seconds();
    }
    ASSERT_GT(topUpAt, 0);
    EXPECT_EQ(cup->Fill(), 1.0f) << "topped up before the reaction";
    EXPECT_FALSE(second->sceneObject().ActiveSelf());
    EXPECT_TRUE(third->IsLive());
    EXPECT_TRUE(cup->reactionStartFX->ActiveSelf());
    EXPECT_FALSE(level->Enabled());

    float wonAt = -1;
    while (wonAt < 0 && Time::Seconds() < topUpAt + 3) {
        Frames(1);
        if (log->Contains("Level Completed with 3 Stars")) wonAt = Time::Seconds();
    }
    ASSERT_GT(wonAt, 0);
    // The lower bound has just rounding slack, while the upper one adds a frame because both times
    // are read between frames.
    EXPECT_GE(wonAt, topUpAt + 2 - 1e-4f);
    EXPECT_LE(wonAt, topUpAt + 2 + kFrame + 1e-4f);
    EXPECT_EQ(views->win->_starsCount, 3);
    EXPECT_TRUE(Played(*haptics, HapticPreset::HeavyImpact));
    EXPECT_TRUE(hud._fillProgressBar->sceneObject().ActiveSelf()) << "up to the outcome, which hides the HUD";
}

namespace {
// Stars a fill fraction earns against the level's thresholds.
int StarsAt(const BalanceData& b, float level) {
    // Tests the highest threshold first, and reaching a threshold exactly is enough: with 0.2, 0.4
    // and 0.6 a level of 0.4 earns two stars. Computed apart from LevelControl, so it can check
    // LevelStars().
    if (level >= b._thirdStarThreshold) return 3;
    if (level >= b._secondStarThreshold) return 2;
    return level >= b._firstStarThreshold ? 1 : 0;
}
}  // namespace

TEST_F(LevelTest, PiecesLandingAfterThePourMoveTheBarAndTheirStarsAndTheCardShowsTheSame) {
    balance._firstStarThreshold = 0.2f;   // 4 pieces of a stage of 20
    balance._secondStarThreshold = 0.4f;  // 8
    balance._thirdStarThreshold = 0.6f;   // 12
    // Thirteen pieces of a stage of 20 reach at most 0.65, just above the third threshold, so the
    // stars are earned by nearly the last pieces and some can land after the tube is empty.
    Build({13});
    views->hud->Show();  // as the game flow shows it when the level starts
    GamePlayView& hud = *views->hud;
    ASSERT_TRUE(RunUntil(LevelState::Active, 2));
    Circle(-150, 30);  // tipped over the cup: the tube empties while pieces still fall
    ASSERT_TRUE(RunUntil(LevelState::Outro, 10));
    Release();
    // The value is copied because First() points into a vector that grows with each physics step;
    // a kept pointer could dangle.
    const float pourEnd = probe->First(LevelState::Outro)->level;  // the probe's steps move as it grows
    ASSERT_TRUE(RunUntil(LevelState::Tapping, 3));
    // Stops early if the reaction starts, since further taps would belong to another state.
    for (int i = 0; i < 6 && level->_fsm.CurrentState() == LevelState::Tapping; ++i) {
        Frames(4);
        Tap();
    }
    const float tapsEnd = Time::Seconds();
    while (!log->AnyContaining("Level Completed", engine::LogLevel::Info) && Time::Seconds() < tapsEnd + 4)
        Frames(1);

    const int stars = static_cast<int>(level->LevelStars());
    // Strictly more: without a star gained after the pour, the checks below would not cover late
    // pieces at all.
    EXPECT_GT(stars, StarsAt(balance, pourEnd))
        << "a star came after the pour; at its end the level was " << pourEnd << ", now "
        << level->LiquidLevel();
    EXPECT_EQ(StarsAt(balance, level->LiquidLevel()), stars);
    EXPECT_TRUE(log->Contains("Level Completed with " + std::to_string(stars) + " Stars"));
    EXPECT_EQ(views->win->_starsCount, stars) << "the card";
    // Adding the three counts also catches a star reported twice: two stars must give two lines,
    // not three.
    const int logged = log->Count("Reached First Start!") + log->Count("Reached Second Start!") +
                       log->Count("Reached Third Start!");
    EXPECT_EQ(logged, stars) << "the log";
    const bool latched[3] = {hud._firstStartTriggered, hud._secondStartTriggered, hud._thirdStartTriggered};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(latched[i], i < stars) << "the star event of star " << i + 1;
        EXPECT_EQ(views->marks[i]->IsLit(), i < stars) << "the mark of star " << i + 1;
    }
    // With three stars the bar shows full rather than the measured level; with fewer it must equal
    // the level.
    EXPECT_FLOAT_EQ(hud._fillProgressBar->Progress(), stars == 3 ? 1.0f : level->LiquidLevel()) << "the bar";
    EXPECT_TRUE(hud._fillProgressBar->sceneObject().ActiveSelf());
}

TEST_F(LevelTest, TheFirstLevelShowsTheTurnFromThePourUntilAPieceLands) {
    Build();
    EXPECT_FALSE(views->hud->_turnHint->sceneObject().ActiveSelf());
    ASSERT_TRUE(RunUntil(LevelState::Active, 2));
    Frames(2);
    TurnHint& hint = *views->hud->_turnHint;
    ASSERT_TRUE(hint.sceneObject().ActiveSelf()) << "shown while the player has not poured";
    EXPECT_EQ(hint.Pivot(), kPour) << "about the tube, where the finger circles";
    // Calls the level's own handler in place of a real piece, so the test needs no pour and the
    // moment of the landing is exact.
    level->LiquidEntered();
    Frames(2);
    EXPECT_FALSE(hint.sceneObject().ActiveSelf()) << "the first piece in the cup ends the lesson";
}

TEST_F(LevelTest, AFullCupReactsInTheStepOfTheTapWithoutATopUp) {
    BuildFreeLevel();
    ASSERT_TRUE(RunUntil(LevelState::Tapping, 4));
    // The top-up stops at full, so 1000 simply fills the cup; the reaction then has nothing to
    // wait for.
    cup->AddLiquid(1000);
    for (int i = 0; i < 6; ++i) Tap();
    // The probe notes the state and the cup after the same physics step, so cupReacted in the
    // first Reaction step proves there was no step in between.
    const StepProbe::Step* reacting = probe->First(LevelState::Reaction);
    ASSERT_NE(reacting, nullptr);
    EXPECT_TRUE(reacting->cupReacted) << "the reaction came within the tap's own step";
    EXPECT_FALSE(second->sceneObject().ActiveSelf());
    EXPECT_FALSE(level->Enabled());
}

TEST_F(LevelTest, APressCountsOnceWhetherItsFrameHasNoPhysicsStepOrSeveral) {
    BuildFreeLevel();
    ASSERT_TRUE(RunUntil(LevelState::Tapping, 4));
    frame = 0.005f;  // most frames run no physics step
    Tap();
    // Four short frames add 0.02 s, giving the physics time to step before the result is read. A
    // press counted twice would give 0.4, far outside the tolerance, which allows for the drain.
    Frames(4);
    EXPECT_NEAR(cup->ShakeAmount(), 0.2f, 0.01f);
    frame = 0.05f;  // two or three steps a frame
    Tap();
    // The first tap still counts: 0.2 + 0.2, less a little drain.
    EXPECT_NEAR(cup->ShakeAmount(), 0.4f, 0.01f);
}

TEST_F(LevelTest, WithoutAHudTheLevelPlaysAndEndsAsUsual) {
    balance._firstStarThreshold = balance._secondStarThreshold = balance._thirdStarThreshold = 0;
    // Without a HUD there is no GameManager and views stays null, so this test may read only the
    // log and the level.
    Build({10}, false);
    ASSERT_TRUE(RunUntil(LevelState::Tapping, 4));
    for (int i = 0; i < 6; ++i) Tap();
    Frames(180);
    EXPECT_TRUE(log->Contains("Level Completed with 3 Stars"));
    EXPECT_FALSE(log->AnyContaining("LevelControl", engine::LogLevel::Error));
}

TEST_F(LevelTest, ATubeWithoutLiquidGroupsIsReportedAndTheLevelIsLost) {
    Build({});
    // Reported while the level is switched on, before a single frame has run.
    EXPECT_TRUE(log->AnyContaining("the tube has no liquid group", engine::LogLevel::Error));
    // 3.3 s, more than the intro, the outro and the quarter second before a loss together.
    Frames(200);
    EXPECT_TRUE(log->Contains("Level Failed"));
    EXPECT_EQ(level->LiquidLevel(), 0);
}

TEST_F(LevelTest, AMissingReferenceIsAnErrorNamingTheField) {
    BuildFreeLevel();
    // Cleared after the scene has woken; the error comes when the outro needs the point, not at
    // the start.
    level->FinalPoint = nullptr;
    Frames(200);  // through the intro into the outro
    EXPECT_TRUE(log->AnyContaining("FinalPoint is not set", engine::LogLevel::Error));
}

TEST_F(LevelTest, SlowFramesDuringTheIntroAndOutroKeepThePiecesInTheTube) {
    Build({60});
    frame = 1.0f / 3;  // a frame of many physics steps, as a window's first frames are
    // Two frames of a third of a second cover 0.67 s of the intro, so the tube travels most of its
    // way in large frames before the normal rate returns.
    Frames(2);
    frame = kFrame;
    ASSERT_TRUE(RunUntil(LevelState::Active, 2));
    EXPECT_EQ(mouth->Count(), 0) << "no piece was thrown out on the way in";
    Frames(30);
    for (const auto& group : tube->_liquids)
        for (std::size_t i = 0; i < group->ChildCount(); ++i) {
            const engine::Vector3 at =
                tube->transform().InverseTransformPoint(group->Child(i)->transform().Position());
            EXPECT_LT(std::fabs(at.x), kInnerWidth / 2) << group->Child(i)->Name();
            EXPECT_LT(std::fabs(at.y), kInnerHeight / 2) << group->Child(i)->Name();
        }
}

// One combination of the setting and the table, with the result expected: repainting needs both
// the setting and a table that has colour-blind colours.
struct ColorBlindCase {
    const char* what;
    bool colorBlind;
    bool tableHasBlindColors;
    bool repainted;
};

class ColorBlindLevel : public LevelTest, public ::testing::WithParamInterface<ColorBlindCase> {};

TEST_P(ColorBlindLevel, EachGroupTakesItsTablesColourBlindColourAndTheCupsFinalColourFollows) {
    using engine::Color;
    const ColorBlindCase& c = GetParam();
    const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kYellow{1, 1, 0, 1};
    const Color kOrange{1, 0.5f, 0, 1}, kWhite{1, 1, 1, 1};
    ColorTable table;
    table._colors = {kRed, kGreen, kYellow};
    if (c.tableHasBlindColors) table._colorBlindColors = {kOrange, {0, 0.5f, 0.5f, 1}, kWhite};
    groupTable = &table;
    // Set before Build, so the groups are already to be repainted when the level starts.
    PlayerSettings::SetColorBlind(c.colorBlind);
    Build({30, -10, 10});  // red, dark, yellow
    // Build gave the cup the default blue; a neutral grey is set before the first frame so that a
    // shift in either direction stays visible.
    cup->_realFinalColor = {0.5f, 0.5f, 0.5f, 1};
    Frames(5);  // the level starts, the tube comes in

    const Color bottom = c.repainted ? kOrange : kRed, top = c.repainted ? kWhite : kYellow;
    for (const auto& [group, colour] :
         {std::pair{0, bottom}, std::pair{1, Color(0.1f, 0.1f, 0.1f)}, std::pair{2, top}})
        for (const auto* s : tube->_liquids[group]->GetComponentsInChildren<engine::SpriteRenderer>(true))
            ASSERT_EQ(s->color, colour) << "group " << group;
    // The dark group in the middle is left out: two colours for three groups, bottom first.
    EXPECT_EQ(tube->LiquidColors(), (std::vector<Color>{bottom, top})) << "the card's confetti";
    // By pieces: 30 red ones moved by (0, 0.5, 0), 10 yellow ones by (0, 0, 1).
    const Color final = c.repainted ? Color(0.5f, 0.875f, 0.75f, 1) : Color(0.5f, 0.5f, 0.5f, 1);
    // The shifts are weighted by the 40 coloured pieces, the 10 dark ones left out: green 0.5 +
    // 0.5 * 30 / 40 = 0.875, blue 0.5 + 1 * 10 / 40 = 0.75.
    EXPECT_NEAR(cup->_realFinalColor.r, final.r, 1e-5f);
    EXPECT_NEAR(cup->_realFinalColor.g, final.g, 1e-5f);
    EXPECT_NEAR(cup->_realFinalColor.b, final.b, 1e-5f);
    // An equality of two truths: the warning must appear when the setting is on and the table
    // lacks the colours, and must be absent in the other cases.
    EXPECT_EQ(
        log->AnyContaining("LiquidBehavior on 'Liquid0': there is no colour-blind colour for its colour",
                           engine::LogLevel::Warning),
        c.colorBlind && !c.tableHasBlindColors);
}

// The generator turns each case's text into the test's name, which GoogleTest requires to be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Settings, ColorBlindLevel,
                         ::testing::Values(ColorBlindCase{"On", true, true, true},
                                           ColorBlindCase{"Off", false, true, false},
                                           ColorBlindCase{"OnWithATableWithoutThem", true, false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(LevelTest, TheColourBlindSwitchRepaintsTheTubeUntilThePourBeginsAndNotAfter) {
    using engine::Color;
    ColorTable table;
    table._colors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    table._colorBlindColors = {{1, 0.5f, 0, 1}, {0, 0.5f, 1, 1}};
    groupTable = &table;
    Build({40, 20});  // red, green
    const Color final = cup->_realFinalColor;
    // Reads the first piece still in each group. Both groups are of one colour, so it doesn't
    // matter if an earlier first piece has left.
    const auto colours = [&] {
        return std::pair{tube->_liquids[0]->Child(0)->GetComponent<engine::SpriteRenderer>()->color,
                         tube->_liquids[1]->Child(0)->GetComponent<engine::SpriteRenderer>()->color};
    };
    ASSERT_TRUE(RunUntil(LevelState::Active, 2));

    PlayerSettings::SetColorBlind(true);  // on the start screen's panel
    Frames(1);
    EXPECT_EQ(colours(), std::pair(table._colorBlindColors[0], table._colorBlindColors[1]));
    EXPECT_EQ(tube->LiquidColors(), table._colorBlindColors);
    PlayerSettings::SetColorBlind(false);
    Frames(1);
    EXPECT_EQ(colours(), std::pair(table._colors[0], table._colors[1]));
    // Exact equality: switching on and off again must not leave a rounding remainder in the final
    // colour.
    EXPECT_EQ(cup->_realFinalColor, final) << "back where it was";

    Circle(-140, 40);
    // Waits until the tube no longer counts as unpoured, at most 5 s; the assertion after it keeps
    // the last check from passing on a tube that never poured.
    for (int i = 0; i < 300 && tube->Unpoured(); ++i) Frames(1);
    ASSERT_FALSE(tube->Unpoured());
    PlayerSettings::SetColorBlind(true);
    Frames(1);
    EXPECT_EQ(colours(), std::pair(table._colors[0], table._colors[1])) << "poured: the next level shows it";
}

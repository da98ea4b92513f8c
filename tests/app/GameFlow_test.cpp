// The game flow on the real main scene with the demo level list, driven by the headless runtime.
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "app/LevelList.h"
#include "debug/HUDFPS.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/ui/TextLabel.h"
#include "flow/GameManager.h"
#include "flow/GameStateMachine.h"
#include "flow/demo/LevelController.h"
#include "flow/LevelSystem.h"
#include "flow/SaveLoadSystem.h"
#include "support/Modules.h"
#include "flow/SaveNotice.h"
#include "support/StoreLock.h"
#include "support/TempFolder.h"
#include "ui/CoverView.h"
#include "ui/GamePlayView.h"
#include "ui/LevelCompleteView.h"
#include "ui/LevelFailView.h"
#include "ui/UISystem.h"


using namespace engine;
using Tovani::SaveLoadSystem::SaveLoadSystem;

namespace {

// Fixed length of a simulated frame. Frames and Seconds both step the runtime by it, so timings in
// these tests do not depend on the machine: 0.4 s is about 24 steps, and the frame rate display
// must read 60.0.
constexpr float kFrame = 1.0f / 60.0f;

// Fixture for one run of the game on a store the test owns. A test prepares store_ first, then
// calls Boot, then drives the state machine by hand. Members are destroyed in reverse order of
// declaration, so the runtime goes down while the store, the recorders and the log capture still
// exist.
class GameFlow : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }

    // A run of its own on the test's store, as the game's next start would be, reporting to the
    // test's recorders.
    void NewRun() {
        // Old recorders go before the runtime is replaced, and new ones are made once the new
        // runtime is there. On the first call sdk_ is empty and this does nothing.
        sdk_.reset();
        runtime_ = std::make_unique<fizz::test::HeadlessRuntime>();
        // Must come before the main scene is loaded, so that the game reads the test's store. The
        // test keeps its own share of the pointer and can read back what the game wrote.
        PlayerStore::Set(store_);
        sdk_.emplace();
    }

    // Starts the game. Without `keepControllers` the level scenes lose their random driver before
    // they run, so that the test decides each outcome.
    void Boot(bool keepControllers = false) {
        NewRun();
        if (!keepControllers) {
            // Added before any scene is loaded, so no level scene can slip past it. The
            // controllers are destroyed inside the callback itself, before a frame could let them
            // play the level to a random outcome.
            SceneManager::sceneLoaded.Add([](Scene& scene, LoadSceneMode) {
                for (auto* root : scene.Roots())
                    for (auto* c : root->GetComponentsInChildren<LevelController>(true)) DestroyImmediate(c);
            });
        }
        // A failed ASSERT in this helper returns from Boot alone; the calling test carries on
        // after it.
        ASSERT_NE(SceneManager::LoadSceneNow("Main"), nullptr);
        // The demo levels play no pour, so that each test decides when and how a level ends.
        LevelList demo = LevelList::Read(Content::Root() / "levels" / "demo.json");
        // The list is swapped between loading the main scene, which brings the LevelSystem, and
        // the first frames, which load a level from the list. Any later and the first level would
        // come from the scene's own list.
        GameManager::Get<LevelSystem>()->UseLevelList(std::move(demo.levelScenes), demo.loop,
                                                      demo.loopBackIndex, demo.progressOnLose);
        flow_ = GameStateMachine::Live();
        ASSERT_NE(flow_, nullptr);
        hud_ = View<GamePlayView>();
        ASSERT_NE(hud_, nullptr);
        Frames(3);  // start, then the level scene loads in the next frame
    }
    // The main scene's view of class T, as the game flow finds it.
    template <typename T>
    static T* View() {
        UISystem* ui = GameManager::Get<UISystem>();
        return ui ? ui->Get<T>() : nullptr;
    }
    void Frames(int n) { runtime_->StepFrames(n, kFrame); }
    void Seconds(float s) { runtime_->StepSeconds(s, kFrame); }

    std::string LevelText() const { return hud_->_uiText->text; }
    // Reads the store itself, not the record the game holds in memory, so a test can tell a level
    // that was written from one that is merely current.
    std::string Saved() const { return store_->GetString("Save"); }

    // Goes through Playing because an outcome straight from Starting is refused. State changes
    // take effect inside the call, so no frame is stepped here and the caller sees the game just
    // as the outcome was entered.
    void PlayToOutcome(GameState outcome) {
        ASSERT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
        GameStateMachine::ChangeState(GameState::Playing);
        GameStateMachine::ChangeState(outcome);
        ASSERT_EQ(GameStateMachine::CurrentState(), outcome);
    }
    void ContinueToNextLevel() {
        // The next level loads once the cover has come in. After 0.2 s the old level is still up;
        // 0.4 s covers the fade and the load, and leaves the flow in Starting.
        GameStateMachine::Continue();
        Seconds(0.4f);
    }

    ScopedLogCapture log_;
    std::optional<ScopedServiceRecorders> sdk_;
    // Open from the fixture's construction on, so that a test can write a save, or put another
    // store in its place, before Boot hands it to the game.
    std::shared_ptr<KeyValueStore> store_ = KeyValueStore::OpenInMemory();
    std::unique_ptr<Runtime> runtime_;
    GameStateMachine* flow_ = nullptr;
    GamePlayView* hud_ = nullptr;
};

TEST_F(GameFlow, FirstStartWithAnEmptyStoreShowsLevelOne) {
    Boot();
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
    ASSERT_TRUE(SaveLoadSystem::gameData());
    // Levels count from 0 in the record and from 1 on screen: level 0 reads "Level 1" and plays
    // the scene DemoLevel1.
    EXPECT_EQ(SaveLoadSystem::gameData()->level, 0);
    EXPECT_EQ(LevelText(), "Level 1");
    EXPECT_TRUE(hud_->IsShown());
    EXPECT_TRUE(hud_->_buttonStart->sceneObject().ActiveInHierarchy());
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "DemoLevel1");
    EXPECT_FALSE(View<CoverView>()->IsShown());
    for (const char* line : {"Initial", "Loading", "Exit Loading", "Starting"})
        EXPECT_TRUE(log_->Contains(line)) << line;
}

TEST_F(GameFlow, WinningSavesTheNextLevelAndLosingKeepsIt) {
    Boot();
    GameManager::Get<LevelSystem>()->progressOnLose = false;  // the demo list advances on losses too
    PlayToOutcome(GameState::Succeeded);
    // The save happens on entering Succeeded, before Continue, and already holds the next level:
    // winning level 0 writes 1.
    EXPECT_EQ(Saved(), R"({"level":1,"money":0})");
    EXPECT_TRUE(View<LevelCompleteView>()->IsShown());
    ContinueToNextLevel();
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
    EXPECT_EQ(LevelText(), "Level 2");
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "DemoLevel2");
    // Continue unloads the level it leaves, unlike GoToLevel, which loads the new one beside it.
    EXPECT_EQ(SceneManager::GetSceneByName("DemoLevel1"), nullptr);

    PlayToOutcome(GameState::Failed);
    EXPECT_EQ(Saved(), R"({"level":1,"money":0})");
    EXPECT_TRUE(View<LevelFailView>()->IsShown());
    ContinueToNextLevel();
    EXPECT_EQ(LevelText(), "Level 2");

    const auto& calls = sdk_->analytics->Names();
    // Two levels were played, each reporting a start and an outcome: 2 x 2 = 4. The last Continue
    // brings the flow back to Starting and adds none, so a start is reported when play begins, not
    // when a level is loaded.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "addProgressionEvent"), 4);
}

TEST_F(GameFlow, ASecondRunStartsAtTheSavedLevel) {
    store_->SetString("Save", R"({"level":3,"money":5})");
    Boot();
    EXPECT_EQ(LevelText(), "Level 4");
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "DemoLevel4");
}

TEST_F(GameFlow, AnOutcomeWhileStartingIsRefusedAndLogged) {
    Boot();
    GameStateMachine::ChangeState(GameState::Succeeded);
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
    EXPECT_TRUE(log_->Contains("Transition from Starting to Succeeded is not allowed.", LogLevel::Error));
    EXPECT_EQ(Saved(), "");
}

TEST_F(GameFlow, TheStartButtonBeginsPlayOnlyWhileStartingAndComesBackEachLevel) {
    Boot();
    // Raises the tap event directly, without pointer or canvas, so what is tested is the state
    // check behind the button.
    hud_->onTap().Invoke();
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Playing);
    EXPECT_FALSE(hud_->_buttonStart->sceneObject().ActiveInHierarchy());
    hud_->onTap().Invoke();  // outside Starting: nothing
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Playing);
    GameStateMachine::ChangeState(GameState::Succeeded);
    ContinueToNextLevel();
    EXPECT_TRUE(hud_->IsShown());
    EXPECT_TRUE(hud_->_buttonStart->sceneObject().ActiveInHierarchy());
}

struct PauseCase {
    const char* name;
    int stepsBeyondStarting;  // 0 Starting, 1 Playing, 2 Succeeded
    bool pauses;
};

// Runs the same pause and resume from three states; the expectations come from the case's `pauses`
// flag.
class GameFlowPause : public GameFlow, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(GameFlowPause, OnlyPlayingPausesAndSaves) {
    Boot();
    const int steps = GetParam().stepsBeyondStarting;
    if (steps >= 1) GameStateMachine::ChangeState(GameState::Playing);
    if (steps >= 2) GameStateMachine::ChangeState(GameState::Succeeded);
    const GameState before = GameStateMachine::CurrentState();
    // Entering Succeeded has already saved level 1. Without clearing the key, that save would be
    // taken for one made by the pause.
    store_->DeleteKey("Save");
    runtime_->SetApplicationPaused(true);
    EXPECT_EQ(GameStateMachine::CurrentState(), GetParam().pauses ? GameState::Paused : before);
    EXPECT_EQ(Saved(), GetParam().pauses ? R"({"level":0,"money":0})" : "");
    runtime_->SetApplicationPaused(false);
    EXPECT_EQ(GameStateMachine::CurrentState(), before);
}

// The generator turns each case's name into the last part of the test's name, so names must be
// unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(States, GameFlowPause,
                         ::testing::Values(PauseCase{"Starting", 0, false}, PauseCase{"Playing", 1, true},
                                           PauseCase{"Succeeded", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameFlow, PausingWhileLoadingChangesNothing) {
    // Boot cannot be used here: it steps on until Starting, and the listener has to be in place
    // before the first frame enters Loading.
    NewRun();
    ASSERT_NE(SceneManager::LoadSceneNow("Main"), nullptr);
    // Starts as a state other than the expected one, so a listener that was never raised fails the
    // test too.
    GameState seen = GameState::Initial;
    // Raised once Loading is entered, while the level scene is still on its way.
    GameStateMachine::Live()->LevelLoaded.AddListener([&] {
        runtime_->SetApplicationPaused(true);
        seen = GameStateMachine::CurrentState();
    });
    Frames(2);
    EXPECT_EQ(seen, GameState::Loading);
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
    EXPECT_EQ(Saved(), "");
}

TEST_F(GameFlow, ResumingRestoresTheTimeScaleAndReentersPlayingWithTheHudAsItWas) {
    Boot();
    GameStateMachine::ChangeState(GameState::Playing);
    hud_->ShowTapMessage();
    Time::SetTimeScale(0.5f);
    runtime_->SetApplicationPaused(true);
    EXPECT_TRUE(log_->Contains("Paused"));
    // Changed during the pause, so that the 0.5 found after resuming can only be the value
    // remembered when the pause began.
    Time::SetTimeScale(0);
    // Playing was already logged when play began; clearing leaves just the lines of the resume to
    // match.
    log_->Clear();
    runtime_->SetApplicationPaused(false);
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Playing);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_TRUE(log_->Contains("Playing"));
    EXPECT_TRUE(hud_->IsShown());
    EXPECT_TRUE(hud_->_tapMessage->ActiveSelf()) << "the message the level showed is still there";
}

TEST_F(GameFlow, LeavingAPauseForAnotherLevelHidesTheHud) {
    Boot();
    GameStateMachine::ChangeState(GameState::Playing);
    runtime_->SetApplicationPaused(true);
    // A pause leaves the HUD as it was for the resume, so leaving Paused for Loading has to hide
    // it. The change is made within the call, with no frame stepped.
    GameStateMachine::GoToLevel(1);
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Loading);
    EXPECT_FALSE(hud_->IsShown());
}

TEST_F(GameFlow, ContinueTwiceIsIgnoredWhileLoadingAndRefusedOnceStarting) {
    Boot();
    PlayToOutcome(GameState::Succeeded);
    GameStateMachine::Continue();
    GameStateMachine::Continue();  // lands while the first has the flow loading: a repeat
    Seconds(0.4f);
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
    EXPECT_FALSE(log_->AnyContaining("is not allowed", LogLevel::Error));
    // One Loading comes from Boot and one from the first Continue; a repeat that went through
    // would make a third.
    EXPECT_EQ(log_->Count("Loading"), 2);

    GameStateMachine::Continue();  // lands once the next level is starting: refused
    Seconds(0.4f);
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
    EXPECT_TRUE(log_->Contains("Transition from Starting to Loading is not allowed.", LogLevel::Error));
}

TEST_F(GameFlow, GoToLevelLoadsThatLevelBesideTheOneStillLoaded) {
    Boot();
    GameStateMachine::ChangeState(GameState::Playing);
    GameStateMachine::GoToLevel(2);
    Frames(2);
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
    EXPECT_EQ(LevelText(), "Level 3");
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "DemoLevel3");
    EXPECT_NE(SceneManager::GetSceneByName("DemoLevel1"), nullptr);
    EXPECT_EQ(Saved(), "");  // kept in the record, not saved
    EXPECT_EQ(GameStateMachine::CurrentLevel(), 2);
}

TEST_F(GameFlow, ASecondStateMachineWarnsAndLeavesTheFirstInCharge) {
    Boot();
    auto* extra = SceneObject::Create("Extra");
    extra->AddComponent<GameStateMachine>();
    // The frame gives the second machine time to be removed. The component alone goes: its object
    // stays, and is still asked for it below.
    Frames(1);
    EXPECT_TRUE(log_->Contains("Instance already created Destroying this State Machine", LogLevel::Warning));
    EXPECT_EQ(extra->GetComponent<GameStateMachine>(), nullptr);
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
}

TEST_F(GameFlow, ALevelControllerReachesItsOutcomeThreeQuartersOfASecondAfterLoading) {
    // A fixed seed makes the controller's random choice repeatable. Either outcome is accepted at
    // the end, as the test is about when it comes.
    Random::InitState(1);
    Boot(true);
    // Boot ran a frame past the load; 0.75 s of game time after the load the outcome is in.
    Seconds(0.7f - 2 * kFrame);
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Playing);
    Seconds(0.06f);
    const GameState outcome = GameStateMachine::CurrentState();
    EXPECT_TRUE(outcome == GameState::Succeeded || outcome == GameState::Failed) << ToString(outcome);
}

// The real main scene's outcome view, tapped through the canvas: the tap switches off only the
// button inside the view, and the view stays over the old level until the cover has come in.
TEST_F(GameFlow, ATapOnTheRealOutcomeViewKeepsItUntilTheCoverHidesIt) {
    Boot();
    auto& input = Input::Module();
    // Press and release go into separate frames, so that the game sees the button down in one step
    // and up in the next. One tap therefore takes two frames, about 0.033 s.
    auto tap = [&] {
        input.QueueMouseButton(0, true, {270, 480});
        Frames(1);
        input.QueueMouseButton(0, false, {270, 480});
        Frames(1);
    };
    input.QueueMouseMove({270, 900});
    input.QueueMouseButton(0, true, {270, 900});  // held from before the card, above the start button
    Frames(1);
    PlayToOutcome(GameState::Succeeded);
    auto* view = View<LevelCompleteView>();
    ASSERT_TRUE(view->IsShown());
    // Longer than the 0.8 s after which a tap is accepted further down, so the release is ignored
    // for where its press began and not because the card was still closed to taps.
    Seconds(0.9f);
    input.QueueMouseButton(0, false, {270, 900});  // released over it
    Frames(1);
    EXPECT_FALSE(log_->Contains("Continue")) << "a press from before the card never presses it";

    // Taps kept up from the cup: the card takes none while its stars pop in.
    GameStateMachine::ChangeState(GameState::Loading);
    Seconds(0.2f);
    PlayToOutcome(GameState::Succeeded);
    // Time is measured from the card's second showing. The last tap starts before 0.75 s and lasts
    // two frames, so it ends by about 0.783 s, still short of the 0.8 s at which the next tap must
    // work.
    const float againAt = Time::Seconds();
    while (Time::Seconds() < againAt + 0.75f) tap();
    EXPECT_FALSE(log_->Contains("Continue")) << "tapped " << Time::Seconds() - againAt << " s in";
    EXPECT_TRUE(view->BackgroundButton->sceneObject().ActiveSelf());
    while (Time::Seconds() < againAt + 0.8f) Frames(1);
    tap();
    EXPECT_TRUE(log_->Contains("Continue"));
    EXPECT_TRUE(View<CoverView>()->IsShown());
    EXPECT_TRUE(view->IsShown()) << "the view vanished at the tap";
    EXPECT_FALSE(view->BackgroundButton->sceneObject().ActiveSelf()) << "a second tap must reach nothing";
    Seconds(0.2f);  // the cover fading in, still over the old level
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Succeeded);
    EXPECT_TRUE(view->IsShown());
    // Together with the 0.2 s before, this makes the same 0.4 s that ContinueToNextLevel allows.
    // The view is hidden in this half, once the cover is in.
    Seconds(0.2f);
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
    EXPECT_FALSE(view->IsShown());
}

TEST_F(GameFlow, AnUnplayableSavedLevelIsKeptAsideAndPlayStartsAtLevelOne) {
    store_->SetString("Save", R"({"level":-1,"money":0})");
    Boot();
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
    EXPECT_EQ(LevelText(), "Level 1");
    // The refused text is kept word for word under a second key before a fresh record takes its
    // place. That record is written at once, whereas a first start on an empty store saves nothing
    // yet.
    EXPECT_EQ(store_->GetString("Save.corrupt"), R"({"level":-1,"money":0})");
    EXPECT_EQ(Saved(), R"({"level":0,"money":0})");
}

TEST_F(GameFlow, GoToLevelRefusesLevelsThatCannotBePlayedAndAPauseSavesAPlayableOne) {
    Boot();
    GameStateMachine::ChangeState(GameState::Playing);
    // One level just below the range, one further below, and both ends of the integer type.
    // INT32_MAX is out because the level shown is one higher: the highest playable level,
    // 2147483646, already reads "Level 2147483647".
    for (int level : {-1, -5, INT32_MIN, INT32_MAX}) EXPECT_NO_THROW(GameStateMachine::GoToLevel(level)) << level;
    EXPECT_TRUE(log_->Contains("GoToLevel: the level -1 cannot be played (levels run from 0 to 2147483646)",
                               LogLevel::Error));
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Playing);
    EXPECT_EQ(GameStateMachine::CurrentLevel(), 0);
    // Pausing writes the current record, so a refused level that had still got into it would show
    // up in the store here.
    runtime_->SetApplicationPaused(true);
    EXPECT_EQ(Saved(), R"({"level":0,"money":0})");
}

TEST_F(GameFlow, WinningTheLastLevelKeepsItInsteadOfWrappingNegative) {
    store_->SetString("Save", R"({"level":2147483646,"money":0})");
    Boot();
    EXPECT_EQ(LevelText(), "Level 2147483647");
    PlayToOutcome(GameState::Succeeded);
    // The next level would be 2147483647, which is out of range, so the win saves the level just
    // played again.
    EXPECT_EQ(Saved(), R"({"level":2147483646,"money":0})");
}

// A store that refuses writes (as a full disk does): the player sees a notice until a retry saves.
TEST_F(GameFlow, ARefusedSaveShowsTheNoticeUntilARetryGoesThrough) {
    fizz::test::ScratchDir dir;
    const auto file = dir / "fizz.sqlite3";
    // A file this time, since the lock is taken on the database file from outside the game's
    // store. It replaces store_ before Boot, which passes it on to the game.
    store_ = KeyValueStore::Open(file, std::chrono::milliseconds(5));
    Boot();
    auto* notice = GameManager::Get<UISystem>()->_uiCanvas->GetComponent<SaveNotice>();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->notice);
    EXPECT_FALSE(notice->notice->ActiveSelf());
    // Taken after Boot, so the start-up runs normally and the save made by the win is the first to
    // be refused.
    auto lock = std::make_unique<fizz::test::StoreWriteLock>(file);
    PlayToOutcome(GameState::Succeeded);
    Frames(1);
    EXPECT_TRUE(SaveLoadSystem::SavePending());
    EXPECT_TRUE(notice->notice->ActiveInHierarchy());
    lock.reset();
    // Steps past the retry interval with 0.1 s to spare, now that the lock is gone. Nothing else
    // asks for a save, so the level 1 read below was written by the retry.
    Seconds(SaveLoadSystem::kRetrySeconds + 0.1f);
    EXPECT_FALSE(SaveLoadSystem::SavePending());
    EXPECT_FALSE(notice->notice->ActiveSelf());
    EXPECT_EQ(Saved(), R"({"level":1,"money":0})");
}

// F2 shows and hides the frame rate; it never shows a rate it has not measured.
TEST_F(GameFlow, TheFrameRateIsADebugDisplayAKeyShowsAndHides) {
    Boot();
    // Searched in the state machine's own scene, the main one, because after Boot the active scene
    // is the level's. The object is found although it is switched off.
    SceneObject* rate = flow_->sceneObject().GetScene()->Find("FrameRate");
    ASSERT_NE(rate, nullptr);
    EXPECT_FALSE(rate->ActiveInHierarchy());
    auto press = [&] {
        Input::Module().QueueKey(KeyCode::F2, true);
        Frames(1);
        Input::Module().QueueKey(KeyCode::F2, false);
        Frames(1);
    };
    press();
    ASSERT_TRUE(rate->ActiveInHierarchy());
    auto* fps = rate->GetComponent<HUDFPS>();
    // The press has stepped just two frames, too few for a first reading, so the text must still
    // be empty.
    EXPECT_EQ(fps->sFPS, "") << "a rate before any frame was counted";
    Seconds(0.6f);
    // Follows from the fixed 1/60 s steps, whatever the real speed of the test.
    EXPECT_EQ(fps->sFPS, "60.0");
    EXPECT_EQ(fps->ScreenRect().x, 8);
    press();
    EXPECT_FALSE(rate->ActiveInHierarchy());
    press();
    EXPECT_TRUE(rate->ActiveInHierarchy());
}

}  // namespace

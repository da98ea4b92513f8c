/*
 * Drives the run through its states: reading the save, loading a level, waiting for a tap,
 * playing, pausing, and the result. Changes go through the static ChangeState, which has the state
 * machine run the actions bound in AddStates and then raises the authored event. The level
 * system's loaded callback leads from Loading to Starting, and taps on the views lead on from
 * there. Two flags bend these paths, one during an application pause or return and one while a
 * level is restarted in place. Enter actions throw when a required part is absent, and ChangeState
 * logs it.
 */
#include "flow/GameStateMachine.h"

#include <stdexcept>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/scene/ContentReloader.h"
#include "flow/GameManager.h"
#include "flow/LevelSystem.h"
#include "flow/SaveLoadSystem.h"
#include "services/TovaniSDK.h"
#include "toolkit/CoroutineExtension.h"
#include "ui/CoverView.h"
#include "ui/GamePlayView.h"
#include "ui/LevelCompleteView.h"
#include "ui/LevelFailView.h"
#include "ui/PlayerSettings.h"
#include "ui/UISystem.h"

using Tovani::SaveLoadSystem::SaveLoadSystem;

GameStateMachine::GameStateMachine() = default;
GameStateMachine::~GameStateMachine() = default;

GameStateMachine* GameStateMachine::Live() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->FirstTracked<GameStateMachine>() : nullptr;
}

// Without a live machine the answer is Initial, so a caller cannot tell that case from a machine
// that has yet to start.
GameState GameStateMachine::CurrentState() {
    GameStateMachine* instance = Live();
    return instance ? instance->_fsm.CurrentState() : GameState::Initial;
}

// The number is 0-based and lives in the save data, not in this class; before that data exists the
// answer is 0.
int GameStateMachine::CurrentLevel() {
    return SaveLoadSystem::gameData() ? SaveLoadSystem::gameData()->level : 0;
}

void GameStateMachine::SetCurrentLevel(int level) {
    if (!SaveLoadSystem::gameData()) return;
    engine::Log::Info(engine::ToText(level));
    SaveLoadSystem::gameData()->level = level;
}

// The pointer leads into the live machine's own member, so it is null without a machine and must
// not be kept beyond that machine's life.
Tovani::Utils::FSM<GameState>::StateCallback* GameStateMachine::EnteredState() {
    GameStateMachine* instance = Live();
    return instance ? &instance->_fsm.EnteredState : nullptr;
}

Tovani::Utils::FSM<GameState>::StateCallback* GameStateMachine::ExitedState() {
    GameStateMachine* instance = Live();
    return instance ? &instance->_fsm.ExitedState : nullptr;
}

void GameStateMachine::Awake() {
    _mainCamera = engine::SceneObject::FindWithTag("MainCamera", true);
    // A second machine leaves before any state or rule is added, so only the first one found in
    // the runtime is set up.
    if (GameStateMachine* first = Live(); first && first != this) {
        engine::Log::Warning("Instance already created Destroying this State Machine");
        engine::Destroy(this);
        return;
    }
    AddStates();
    // These rules are the normal course of a run. Paused is reached only from Playing, and Playing
    // may go straight to Loading, which lets GoToLevel leave a level in mid-play.
    _fsm.SetTransitionRule(GameState::Initial, GameState::Loading);
    _fsm.SetTransitionRule(GameState::Loading, GameState::Starting);
    _fsm.SetTransitionRule(GameState::Starting, GameState::Playing);
    _fsm.SetTransitionRule(GameState::Playing, GameState::Paused);
    _fsm.SetTransitionRule(GameState::Playing, GameState::Succeeded);
    _fsm.SetTransitionRule(GameState::Playing, GameState::Failed);
    _fsm.SetTransitionRule(GameState::Playing, GameState::Loading);
    _fsm.SetTransitionRule(GameState::Succeeded, GameState::Loading);
    _fsm.SetTransitionRule(GameState::Failed, GameState::Loading);
}

void GameStateMachine::AddStates() {
    // Wraps a member function as a callback that holds this object's address. The callbacks are
    // stored in the object's own _fsm, so they do not outlive it.
    auto bind = [this](void (GameStateMachine::*action)()) {
        return Tovani::Utils::FSM<GameState>::Callback([this, action] { (this->*action)(); });
    };
    _fsm.AddState(GameState::Initial).SetEnter(bind(&GameStateMachine::EnterInitial));
    _fsm.AddState(GameState::Loading)
        .SetEnter(bind(&GameStateMachine::EnterLoading))
        .SetExit(bind(&GameStateMachine::ExitLoading));
    _fsm.AddState(GameState::Starting)
        .SetEnter(bind(&GameStateMachine::EnterStarting))
        .SetExit(bind(&GameStateMachine::ExitStarting));
    _fsm.AddState(GameState::Playing)
        .SetEnter(bind(&GameStateMachine::EnterPlaying))
        .SetExit(bind(&GameStateMachine::ExitPlaying));
    _fsm.AddState(GameState::Paused)
        .SetEnter(bind(&GameStateMachine::EnterPaused))
        .SetExit(bind(&GameStateMachine::ExitPaused));
    _fsm.AddState(GameState::Failed)
        .SetEnter(bind(&GameStateMachine::EnterFailed))
        .SetExit(bind(&GameStateMachine::ExitFailed));
    _fsm.AddState(GameState::Succeeded)
        .SetEnter(bind(&GameStateMachine::EnterSucceeded))
        .SetExit(bind(&GameStateMachine::ExitSucceeded));
}

void GameStateMachine::Start() {
    _levelSystem = GameManager::Get<LevelSystem>();
    if (_levelSystem) {
        // The callback captures nothing and looks the machine up when it runs. During a restart in
        // place the state must stay as it is, so only the HUD is set up again; otherwise a loaded
        // level moves the flow to Starting.
        _levelSystem->OnLevelLoaded.Add([](const std::string&, int, int, int) {
            GameStateMachine* instance = Live();
            if (instance && instance->_restarting)
                instance->RestartHud();
            else
                ChangeState(GameState::Starting);
        });
    } else {
        engine::Log::Error("GameStateMachine: no LevelSystem below the GameManager");
    }
    // The views must be bound before the first change: entering Initial asks for Loading, and
    // Starting then needs the cover view.
    BindViews();
    ChangeState(GameState::Initial);
}

// Without a UI system every view stays unbound. The actions check optional views for null, while
// Starting and Playing throw without the view they need.
void GameStateMachine::BindViews() {
    _uiSystem = GameManager::Get<UISystem>();
    if (!_uiSystem) return;
    _coverView = _uiSystem->Get<CoverView>();
    _levelCompleteView = _uiSystem->Get<LevelCompleteView>();
    if (_levelCompleteView) _levelCompleteView->onTap().AddListener([] { Continue(); });
    _levelFailView = _uiSystem->Get<LevelFailView>();
    if (_levelFailView) _levelFailView->onTap().AddListener([] { Continue(); });
    _gameplayView = _uiSystem->Get<GamePlayView>();
    if (_gameplayView) {
        _gameplayView->onTap().AddListener([] {
            // Taps in any other state are ignored, so tapping during play does not ask for Playing
            // again.
            if (CurrentState() == GameState::Starting) ChangeState(GameState::Playing);
        });
    }
}

void GameStateMachine::Update() {
    _fsm.Update();
    // A save the store refused is tried again until it goes through (the notice says it is pending).
    SaveLoadSystem::RetryPendingSave(engine::Time::UnscaledTime());
}

void GameStateMachine::ChangeState(GameState state) {
    try {
        GameStateMachine* instance = Live();
        if (!instance) return;
        // A repeated request is dropped without running actions or raising the event. Initial is
        // exempt, because Start asks for it when the machine may already report it as current.
        if (state != GameState::Initial && state == instance->_fsm.CurrentState()) return;
        instance->_fsm.ChangeState(state);
        // Raised only after the change returns, so an action that throws also keeps its event from
        // being invoked. A change requested inside an enter action calls this function again
        // before the outer event is raised.
        instance->RaiseEventOf(state);
    } catch (const engine::ArgumentException& e) {
        engine::Log::Error(e.what());
    } catch (const std::exception& e) {
        // Nothing escapes a static entry point: a failing action is logged and the flow stays
        // where it stopped.
        engine::Log::Error(std::string(e.what()) + " (changing the game state to " + std::string(ToString(state)) +
                           ")");
    }
}

// Initial and Paused have no event. Coming back from a pause enters Playing again and so invokes
// LevelPlaying a second time for the same level.
void GameStateMachine::RaiseEventOf(GameState state) {
    switch (state) {
        case GameState::Loading:
            LevelLoaded.Invoke();
            break;
        case GameState::Starting:
            LevelStart.Invoke();
            break;
        case GameState::Playing:
            LevelPlaying.Invoke();
            break;
        case GameState::Failed:
            LevelFailed.Invoke();
            break;
        case GameState::Succeeded:
            LevelSucceeded.Invoke();
            break;
        case GameState::Initial:
        case GameState::Paused:
            break;
    }
}

// Runs when a result view is tapped. The cover goes up first and Loading is asked for 0.3 seconds
// later, so the old level is unloaded behind it. If showing the cover throws, the error is logged
// and loading still follows.
void GameStateMachine::Continue() {
    engine::Log::Info("Continue");
    GameStateMachine* instance = Live();
    if (!instance) return;
    // The cover is a required view: a scene without one is an authoring error, logged.
    if (!instance->_coverView) {
        engine::Log::Error("GameStateMachine: no CoverView to show");
        return;
    }
    try {
        instance->_coverView->Show();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(e.what()) + " (showing the cover)");
    }
    Tovani::Coroutines::Extension::WaitSecondsToExecute(
        *instance, 0.3f, Tovani::Coroutines::NoVarFunction([] { ChangeState(GameState::Loading); }));
}

void GameStateMachine::GoToLevel(int level) {
    // A level the game cannot play would be saved by the next pause and stop every later start.
    if (!Tovani::SaveLoadSystem::IsPlayableLevel(level)) {
        engine::Log::Error("GoToLevel: the level " + std::to_string(level) + " cannot be played (levels run from " +
                           std::to_string(Tovani::SaveLoadSystem::kFirstLevel) + " to " +
                           std::to_string(Tovani::SaveLoadSystem::kLastLevel) + ")");
        return;
    }
    // Progress is written first because EnterLoading takes the level from there; setting only the
    // level system would be overwritten by the saved number.
    SetCurrentLevel(level);
    GameStateMachine* instance = Live();
    try {
        if (instance && instance->_levelSystem) instance->_levelSystem->SetLevel(CurrentLevel());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(e.what()) + " (GoToLevel " + std::to_string(level) + ")");
        return;
    }
    ChangeState(GameState::Loading);
}

engine::SceneReload GameStateMachine::RestartLevel(engine::Scene& scene) {
    using Answer = engine::SceneReload::Answer;
    GameStateMachine* instance = Live();
    LevelSystem* levels = instance ? instance->_levelSystem.Get() : nullptr;
    if (!levels) return {};
    // Only the scene of the current level can be remade; any other scene is kept and the caller
    // gets the reason as text.
    if (levels->CurrentScene() != &scene)
        return {Answer::Kept, "only the level scene is made again while the game runs; restart the game to take "
                              "the change in"};
    // Starting, Playing and Paused have a level that can be replaced at once. In the other states
    // a load is under way or comes next, so the change is picked up then.
    switch (CurrentState()) {
        case GameState::Starting:
        case GameState::Playing:
        case GameState::Paused:
            break;
        case GameState::Succeeded:
        case GameState::Failed:
            return {Answer::Later, "the level has ended; the level loaded next takes the change"};
        case GameState::Initial:
        case GameState::Loading:
            return {Answer::Later, "a level is loading; it takes the change"};
    }
    engine::Log::Info("Restarting " + scene.Name() + " from its intro");
    // The flag covers just this call: a loaded callback arriving within it refreshes the HUD
    // instead of asking for Starting. The game state is not changed, so a level restarted in
    // Playing stays in Playing.
    instance->_restarting = true;
    const bool remade = levels->RestartCurrentLevel();
    instance->_restarting = false;
    if (!remade) return {Answer::Kept, "its files do not load (the log says why)"};
    return {Answer::Remade, {}};
}

// Clears what the last level left and sets the number before showing the view. Saved level 0 is
// shown as 1, and the last playable level, 2147483646, as 2147483647, which still fits.
void GameStateMachine::ShowLevelStartHud() {
    if (!_gameplayView) return;
    _gameplayView->HideFillProgress();
    _gameplayView->HideTapProgress();
    _gameplayView->SetLevel(CurrentLevel() + 1);
    _gameplayView->Show();
}

// Catches its own errors because the loaded callback calls it directly, outside ChangeState and
// its handlers.
void GameStateMachine::RestartHud() {
    try {
        // What the old level had put up goes: the new one puts up its own from its intro on.
        if (_gameplayView) {
            _gameplayView->HideTapMessage();
            _gameplayView->HideTurnHint();
        }
        ShowLevelStartHud();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(e.what()) + " (restarting the level's HUD)");
    }
}

void GameStateMachine::OnApplicationPause(bool pauseStatus) {
    // Going away and coming back leave the level as it was: the HUD stays as the level set it.
    struct Handover {
        // Raises the flag for the length of this function and lowers it on every way out. The
        // Playing and Paused actions read it to leave the HUD alone.
        bool& flag;
        explicit Handover(bool& f) : flag(f) { flag = true; }
        ~Handover() { flag = false; }
    } handover(_pauseHandover);
    if (pauseStatus) {
        // Going away in a state that cannot lead to Paused changes nothing. From Playing,
        // ExitPlaying keeps the HUD and EnterPaused saves; on return, ExitPaused restores the time
        // scale before EnterPlaying runs.
        if (_fsm.CanTransitionTo(GameState::Paused)) ChangeState(GameState::Paused);
    } else if (_fsm.CurrentState() == GameState::Paused) {
        ChangeState(_fsm.PreviousState());
    }
}

void GameStateMachine::SetMainCameraActive(bool active) {
    if (_mainCamera) _mainCamera->SetActive(active);
}

void GameStateMachine::EnterInitial() {
    engine::Log::Info("Initial");
    // The save has to be read before Loading is asked for, since EnterLoading takes the level
    // number from it.
    SaveLoadSystem::Load();
    // The player's settings hold from the first level on (haptics off plays none of it).
    PlayerSettings::Current();
    ChangeState(GameState::Loading);
}

void GameStateMachine::EnterLoading() {
    SetMainCameraActive(true);
    engine::Log::Info("Loading");
    // The exception ends up in ChangeState, which logs it; the load is not attempted and
    // LevelLoaded is not invoked.
    if (!_levelSystem)
        throw engine::NullReferenceException("GameStateMachine: no LevelSystem to load a level");
    _levelSystem->SetLevel(CurrentLevel());
    _levelSystem->LoadCurrentLevel();
}

void GameStateMachine::ExitLoading() {
    // The main camera is on only while a level loads; it stays off through play and the result
    // until Loading is entered again.
    SetMainCameraActive(false);
    engine::Log::Info("Exit Loading");
}

void GameStateMachine::EnterStarting() {
    if (!_coverView) throw engine::NullReferenceException("GameStateMachine: no CoverView to hide");
    _coverView->Hide();
    engine::Log::Info("Starting");
    ShowLevelStartHud();
}

void GameStateMachine::ExitStarting() {
    // Starting leads only to Playing, so the start is reported when the player taps, not when the
    // level finishes loading. The number sent is the 0-based one.
    TovaniSDK::Tracking::TrackLevelStart(CurrentLevel(), "", "");
}

void GameStateMachine::EnterPlaying() {
    if (!_gameplayView) throw engine::NullReferenceException("GameStateMachine: no GamePlayView to play in");
    // Back from a pause the hint is already away, and hiding it again would take the tap message.
    if (!_pauseHandover) _gameplayView->HideHint();
    engine::Log::Info("Playing");
}

void GameStateMachine::ExitPlaying() {
    if (_pauseHandover) return;  // the HUD stays for the level to come back to
    HideGameplayView();
}

void GameStateMachine::EnterPaused() {
    // The scale is remembered here and put back by ExitPaused, so a change made to it during the
    // pause does not carry over into play.
    _timeScaleBeforePause = engine::Time::TimeScale();
    engine::Log::Info("Paused");
    SaveLoadSystem::Save();
}

void GameStateMachine::ExitPaused() {
    engine::Time::SetTimeScale(_timeScaleBeforePause);
    // Leaving the pause for anything but play ends the level the HUD was kept for.
    if (!_pauseHandover) HideGameplayView();
}

void GameStateMachine::HideGameplayView() {
    if (_gameplayView) _gameplayView->Hide();
}

void GameStateMachine::EnterFailed() {
    // Tracking and the view's number come before the outcome is applied, because Lose may return a
    // different level. Losing saved level 4 is tracked as 4 and shown as 5, whatever is played
    // next.
    TovaniSDK::Tracking::TrackLevelFail(CurrentLevel(), "", "");
    if (!_levelSystem)
        throw engine::NullReferenceException("GameStateMachine: no LevelSystem for the outcome");
    // The level lost, numbered as the HUD showed it.
    if (_levelFailView) _levelFailView->SetLevel(CurrentLevel() + 1);
    SetCurrentLevel(_levelSystem->Lose());
    // Saved before the view appears, so the level to play next is already handed to the save while
    // the player looks at the result.
    SaveLoadSystem::Save();
    if (_levelFailView) _levelFailView->Show();
}

void GameStateMachine::ExitFailed() {
    if (_levelFailView) _levelFailView->Hide();
    // The lost level stays loaded behind the result view and is unloaded only here, on the way to
    // Loading.
    if (_levelSystem) _levelSystem->UnloadCurrentLevel({});
}

void GameStateMachine::EnterSucceeded() {
    TovaniSDK::Tracking::TrackLevelComplete(CurrentLevel(), "", "");
    if (!_levelSystem)
        throw engine::NullReferenceException("GameStateMachine: no LevelSystem for the outcome");
    // The level won, numbered as the HUD showed it.
    if (_levelCompleteView) _levelCompleteView->SetLevel(CurrentLevel() + 1);
    // Win gives the level to play next, and from here on CurrentLevel returns that one. Anything
    // about the level just won must therefore be read above this line.
    SetCurrentLevel(_levelSystem->Win());
    SaveLoadSystem::Save();
    if (_gameplayView) {
        _gameplayView->HideLevelNumber();
        _gameplayView->HideTapProgress();
    }
    if (_levelCompleteView) _levelCompleteView->Show();
}

// Mirrors ExitFailed: the view goes first, then the finished level, before EnterLoading loads the
// next.
void GameStateMachine::ExitSucceeded() {
    if (_levelCompleteView) _levelCompleteView->Hide();
    if (_levelSystem) _levelSystem->UnloadCurrentLevel({});
}

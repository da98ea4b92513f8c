#pragma once
#include "engine/core/AuthoredEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TrackedComponent.h"
#include "flow/GameState.h"
#include "toolkit/FSM.h"

namespace engine {
class Scene;
struct SceneReload;
}  // namespace engine

class LevelSystem;
class UISystem;
class LevelFailView;
class LevelCompleteView;
class GamePlayView;
class CoverView;

// The game's main loop: loads the saved level, starts it on the player's touch, takes its outcome,
// reports and saves it, and moves on to the next level behind the cover.
class GameStateMachine : public engine::TrackedComponent<GameStateMachine> {
public:
    GameStateMachine();
    ~GameStateMachine() override;

    // Listeners come from the scene data only.
    engine::AuthoredEvent<> LevelLoaded;
    engine::AuthoredEvent<> LevelStart;
    engine::AuthoredEvent<> LevelPlaying;
    engine::AuthoredEvent<> LevelSucceeded;
    engine::AuthoredEvent<> LevelFailed;

    static GameState CurrentState();
    // 0-based level of the saved record; 0 while no record is loaded.
    static int CurrentLevel();
    // Logged and kept in the record without saving; ignored while no record is loaded.
    static void SetCurrentLevel(int level);
    static Tovani::Utils::FSM<GameState>::StateCallback* EnteredState();
    static Tovani::Utils::FSM<GameState>::StateCallback* ExitedState();

    // Argument errors (refused transitions included) are logged, never thrown.
    static void ChangeState(GameState state);
    static void Continue();
    static void GoToLevel(int level);
    // Hot reload, for a scene whose files changed: the level being started or played restarts
    // from its intro with the new data, the flow staying in its state (nothing is reported or
    // saved, the HUD starts the level again); a level that has ended is left to the next load.
    // Other scenes are not the flow's to remake.
    static engine::SceneReload RestartLevel(engine::Scene& scene);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool pauseStatus) override;

    // The one instance, or nullptr before it exists and once it is destroyed: the first one
    // enabled in the current runtime.
    static GameStateMachine* Live();

private:
    void AddStates();
    void BindViews();
    void RaiseEventOf(GameState state);
    void SetMainCameraActive(bool active);
    void HideGameplayView();
    // The HUD as a level's start shows it; RestartHud also takes down what a level put up later.
    void ShowLevelStartHud();
    void RestartHud();

    void EnterInitial();
    void EnterLoading();
    void ExitLoading();
    void EnterStarting();
    void ExitStarting();
    void EnterPlaying();
    void ExitPlaying();
    void EnterPaused();
    void ExitPaused();
    void EnterFailed();
    void ExitFailed();
    void EnterSucceeded();
    void ExitSucceeded();

    Tovani::Utils::FSM<GameState> _fsm;
    float _timeScaleBeforePause = 1;
    bool _pauseHandover = false;  // the change under way is the application's pause or resume
    bool _restarting = false;     // the level scene is being made again, the flow staying put
    engine::Ref<LevelSystem> _levelSystem;
    engine::Ref<engine::SceneObject> _mainCamera;
    engine::Ref<UISystem> _uiSystem;
    engine::Ref<LevelFailView> _levelFailView;
    engine::Ref<LevelCompleteView> _levelCompleteView;
    engine::Ref<GamePlayView> _gameplayView;
    engine::Ref<CoverView> _coverView;
};

#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/core/Routine.h"
#include "engine/core/TrackedComponent.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "level/BalanceData.h"
#include "level/CupBehavior.h"
#include "level/LevelState.h"
#include "level/TubeBehavior.h"
#include "toolkit/FSM.h"
#include "ui/LevelFailReason.h"

class UISystem;
class GamePlayView;
class LevelCompleteView;
class LevelFailView;

// Plays one level of its scene, once and forward only: the tube slides in (Intro), the finger tips
// it to pour (Active), it slides away with its mouth closed (Outro), taps shake the cup (Tapping),
// the cup is topped up and reacts (Reaction). It counts the pieces that reach the cup, turns them
// into the fill fraction and stars, keeps the HUD told, and asks the game flow for the outcome.
//
// The HUD's bar shows the level's own count in every step up to the outcome, so pieces that land
// after the pour still move it and light their star mark: what the bar shows, the card shows.
//
// Decisions run in physics steps; the finger's turns arrive per frame; transforms it moves reach
// the physics engine when it pushes them (automatic syncing is off while a level plays).
class LevelControl : public engine::TrackedComponent<LevelControl> {
public:
    LevelControl() = default;
    ~LevelControl() override;

    // Positions
    engine::Ref<engine::Transform> InitialPoint, ActivePosition, FinalPoint;
    // Cameras
    engine::Ref<engine::Camera> mainCamera;  // not switched here
    engine::Ref<engine::VirtualCamera> firstCamera, secondCamera, thirdCamera;
    // Intros
    float introTime = 1;  // seconds of the intro and of the outro motion
    // Motion
    float maxTilt = 0;  // degrees either way from upright the tube turns to at most; 0 (or 180): no limit
    float _initialTime = 0;
    // Balance
    engine::Ref<BalanceData> _balanceData;
    // Reciepients
    engine::Ref<::CupBehavior> CupBehavior;
    engine::Ref<TubeBehavior> recipient;  // the tube

    engine::Quaternion nextOrientation{0, 0, 0, 0};  // where the finger wants the tube
    engine::Vector3 _rotationVelocity;               // degrees per second, per Euler angle
    Tovani::Utils::FSM<LevelState> _fsm;
    engine::Ref<UISystem> _uiSystem;
    engine::Ref<GamePlayView> _gamePlayView;
    engine::Ref<LevelCompleteView> _levelCompleteView;
    engine::Ref<LevelFailView> _levelFailView;
    float _lastTap = 0;
    float _stageLiquidCount = 0;  // pieces that reached the cup
    float _stageStarsCount = 0;   // 0 to 3, only rises
    // Why the pour ended, for the fail card if it ended short of a star.
    LevelFailReason _failReason = LevelFailReason::None;

    float LevelStars() const { return _stageStarsCount; }
    // The cup's callback: one more piece reached it.
    void LiquidEntered() { _stageLiquidCount += 1; }
    // The fill fraction stars are judged on: pieces in the cup over the stage amount, 0 to 1.
    float LiquidLevel() const;

    // Motion helpers.
    // (currentTime - initialTime) / duration within [0, 1]; a duration of 0 or less is over at once.
    static float NormalizedTime(float duration, float initialTime, float currentTime);
    static engine::Vector3 Interpolate(engine::Vector3 iposition, engine::Vector3 fposition, float time);
    // Damps each Euler angle (z, x, y convention) of `current` toward `target` along its shortest
    // way, over one physics step.
    static engine::Quaternion SmoothDampQuaternion(engine::Quaternion current, engine::Quaternion target,
                                                   engine::Vector3& currentVelocity, float smoothTime);
    // Listener of the finger's radial displacement: turns the target about its own forward axis.
    void radialDisplacement(float angle);

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnValidate() override;

private:
    // States.
    void IntroEnter();
    void IntroUpdate();
    void ActiveEnter() {}
    void ActiveUpdate();
    void ActiveExit();
    void OutroUpdate();
    void TappingEnter();
    void TappingUpdate();
    void ReactEnter();
    engine::Routine DoReaction();
    void CountStars();
    // The fill bar follows the count; full once the third star is reached.
    void ShowFill();
    // Whether this level teaches the turn: the first of the list does.
    static bool TeachesTheTurn();
    // Shows or hides the turning lesson, in each step of the pour.
    void TeachTheTurn();

    // Outcomes.
    void Win();
    void Lose();
    engine::Routine ShowLevelComplete();
    engine::Routine ShowLevelFail();

    // Motion steps (the pour motion).
    void EnableMotion();
    void IntroMotion(float t);
    void TiltStep();
    void OutroMotion(float t);
    // Where the outro takes the tube from `from`: along the way to FinalPoint, as far as it takes
    // to leave every view of the level.
    engine::Vector3 TubeExit(engine::Vector3 from) const;

    // Takes in this frame's press, once however many steps the frame has.
    void NotePress();
    // One press per physics step, in the order they came.
    bool TakeTap();
    // The groups in their colour-blind colours or in their tables' own, the cup's final colour moved
    // with them.
    void UseColorBlindColors(bool colorBlind);
    void FollowColorBlindSetting();

    // Required references; a missing one ends the step with an error naming it.
    ::CupBehavior& Cup() const;
    TubeBehavior& Tube() const;
    BalanceData& Balance() const;
    engine::Transform& Point(const engine::Ref<engine::Transform>& point, const char* field) const;
    engine::VirtualCamera& RequireCamera(const engine::Ref<engine::VirtualCamera>& camera,
                                         const char* field) const;

    engine::Delegate<void(float)>::Id _fingerListener = 0;
    std::int64_t _pressSeenFrame = -1;  // the last frame whose press was taken in
    std::int32_t _queuedTaps = 0;       // presses taken in and not yet counted
    engine::Vector3 _turnPivot;         // the tube's place when enabled, which the finger circles
};

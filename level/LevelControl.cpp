/*
 * Runs a level from intro to outcome as a state machine updated once per physics step: Intro,
 * Active, Outro, then Tapping and Reaction, or a loss straight from Outro. OnEnable and Start
 * first set the cup's amounts, the HUD thresholds and the states. Stars, fill bar and the end of
 * the pour all derive from _stageLiquidCount through LiquidLevel. Presses are collected per frame
 * and spent per step. Win and Lose each start a delayed routine that fills in the result view and
 * changes the game state.
 */
#include "level/LevelControl.h"

#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/services/Haptics.h"
#include "flow/GameManager.h"
#include "flow/GameStateMachine.h"
#include "level/LevelFraming.h"
#include "level/LevelSounds.h"
#include "toolkit/CoroutineExtension.h"
#include "toolkit/Pointer.h"
#include "ui/GamePlayView.h"
#include "ui/LevelCompleteView.h"
#include "ui/LevelFailView.h"
#include "ui/PlayerSettings.h"
#include "ui/UISystem.h"

using engine::HapticPreset;
using engine::Haptics;
using engine::Time;

namespace {
constexpr float kTapMessageAfter = 1;       // seconds without a tap before the message comes back
constexpr std::int32_t kTopUpPerStep = 10;  // pieces the reaction adds per physics step
constexpr float kWinDelay = 2;
constexpr float kLoseDelay = 0.25f;

std::string Missing(const engine::Component& c, const char* field) {
    return "LevelControl on '" + c.sceneObject().Name() + "': " + field + " is not set";
}
}  // namespace

LevelControl::~LevelControl() = default;

::CupBehavior& LevelControl::Cup() const {
    ::CupBehavior* cup = CupBehavior.Get();
    if (!cup) throw engine::NullReferenceException(Missing(*this, "CupBehavior"));
    return *cup;
}

TubeBehavior& LevelControl::Tube() const {
    TubeBehavior* tube = recipient.Get();
    if (!tube) throw engine::NullReferenceException(Missing(*this, "recipient"));
    return *tube;
}

BalanceData& LevelControl::Balance() const {
    BalanceData* data = _balanceData.Get();
    if (!data) throw engine::NullReferenceException(Missing(*this, "_balanceData"));
    return *data;
}

engine::Transform& LevelControl::Point(const engine::Ref<engine::Transform>& point, const char* field) const {
    engine::Transform* t = point.Get();
    if (!t) throw engine::NullReferenceException(Missing(*this, field));
    return *t;
}

engine::VirtualCamera& LevelControl::RequireCamera(const engine::Ref<engine::VirtualCamera>& camera,
                                                   const char* field) const {
    engine::VirtualCamera* c = camera.Get();
    if (!c) throw engine::NullReferenceException(Missing(*this, field));
    return *c;
}

// Measures the pour by _stageLiquidCount, not by the cup's own level, so the pieces DoReaction
// adds to the cup earn no stars. With 80 pieces per group and three groups the stage is 240, and
// 120 pieces give 0.5.
float LevelControl::LiquidLevel() const {
    const float stage = Cup().StageLiquidCount;
    // A tube without liquid groups has no stage amount: nothing can fill the cup.
    if (!(stage > 0)) return 0;
    return engine::Mathf::Clamp01(_stageLiquidCount / stage);
}

// Set-up.

void LevelControl::OnEnable() {
    _initialTime = Time::Seconds();
    const std::int32_t groups = Tube().NumberOfLiquidGroups();
    if (groups == 0)
        engine::Log::Error("LevelControl on '" + sceneObject().Name() +
                           "': the tube has no liquid group, so no star can be earned");
    Cup().StageLiquidCount = Balance()._minAmoutPerTube * static_cast<float>(groups);
    _turnPivot = Tube().transform().Position();  // where the finger circles, as the motion takes it
    EnableMotion();
}

void LevelControl::FollowColorBlindSetting() {
    // Switched on the panel before the first piece pours (on the start screen), the tube changes at
    // once; later, the next level shows it.
    const TubeBehavior* tube = recipient.Get();
    const bool wanted = PlayerSettings::Current().colorBlind;
    if (tube && tube->ColorBlind() != wanted && tube->Unpoured()) UseColorBlindColors(wanted);
}

void LevelControl::UseColorBlindColors(bool colorBlind) {
    TubeBehavior* tube = recipient.Get();
    if (!tube) return;
    const engine::Color shift = tube->UseColorBlindColors(colorBlind);
    // What a full pour is compared with follows the pieces; unclamped, so that switching back
    // restores it exactly.
    if (::CupBehavior* cup = CupBehavior.Get()) cup->_realFinalColor = cup->_realFinalColor + shift;
}

// The views are looked up before the machine enters Intro, because IntroEnter already uses the
// HUD. Without a UISystem, or without one of its views, that reference stays empty and the code
// below tests for it at each use.
void LevelControl::Start() {
    if (!GetComponent<LevelSounds>()) sceneObject().AddComponent<LevelSounds>();  // the level is heard
    FollowColorBlindSetting();
    UISystem* ui = GameManager::Get<UISystem>();
    _uiSystem = ui;
    if (ui) {
        // A registry without one of the views leaves that one out instead of stopping the level.
        try {
            _gamePlayView = ui->Get<GamePlayView>();
        } catch (const engine::KeyNotFoundException& e) {
            engine::Log::Error(e.what());
        }
        try {
            _levelCompleteView = ui->Get<LevelCompleteView>();
        } catch (const engine::KeyNotFoundException& e) {
            engine::Log::Error(e.what());
        }
        try {
            _levelFailView = ui->Get<LevelFailView>();
        } catch (const engine::KeyNotFoundException& e) {
            engine::Log::Error(e.what());
        }
        if (GamePlayView* hud = _gamePlayView.Get()) {
            const BalanceData& balance = Balance();
            hud->SetFirstStarThreshold(balance._firstStarThreshold);
            hud->SetSecondStarThreshold(balance._secondStarThreshold);
            hud->SetThirdStarThreshold(balance._thirdStarThreshold);
        }
    }
    // The level is seen whole on any screen (after the HUD is known: its bars are kept clear).
    if (!GetComponent<LevelFraming>()) sceneObject().AddComponent<LevelFraming>();
    // The same amount OnEnable gives StageLiquidCount: the cup's Fill divides by this one and
    // LiquidLevel by the other, so the two have to agree.
    Cup().RequiredLiquidCount =
        Balance()._minAmoutPerTube * static_cast<float>(Tube().NumberOfLiquidGroups());
    Cup().LiquidEntered = [this] { LiquidEntered(); };

    _fsm.AddState(LevelState::Intro).SetEnter([this] { IntroEnter(); }).SetUpdate([this] { IntroUpdate(); });
    _fsm.AddState(LevelState::Active)
        .SetEnter([this] { ActiveEnter(); })
        .SetUpdate([this] { ActiveUpdate(); })
        .SetExit([this] { ActiveExit(); });
    // Outro needs no enter step, as ActiveUpdate restarts its clock before changing state.
    _fsm.AddState(LevelState::Outro).SetUpdate([this] { OutroUpdate(); });
    _fsm.AddState(LevelState::Tapping).SetEnter([this] { TappingEnter(); }).SetUpdate([this] {
        TappingUpdate();
    });
    _fsm.AddState(LevelState::Reaction).SetEnter([this] { ReactEnter(); });
    _fsm.ChangeState(LevelState::Intro);
}

// The state runs before the stars are counted, so OutroUpdate decides on the star count of the
// previous step. Counting does not depend on the state, so a piece that lands during the outro can
// still earn a star.
void LevelControl::FixedUpdate() {
    _fsm.Update();
    CountStars();
    ShowFill();
}

bool LevelControl::TeachesTheTurn() {
    return GameStateMachine::CurrentLevel() == 0;
}

void LevelControl::TeachTheTurn() {
    GamePlayView* hud = _gamePlayView.Get();
    if (!hud || !TeachesTheTurn()) return;
    // From the player's start of play until the first piece lands in the cup: the lesson is learnt.
    if (_stageLiquidCount == 0 && GameStateMachine::CurrentState() != GameState::Starting)
        hud->ShowTurnHint(_turnPivot);
    else
        hud->HideTurnHint();
}

void LevelControl::Update() {
    // Presses come per frame but count in physics steps, and a frame may have no step or several:
    // a press that no step of its frame took in waits for the next step.
    if (_fsm.CurrentState() == LevelState::Tapping) NotePress();
    FollowColorBlindSetting();
}

void LevelControl::NotePress() {
    // Both Update and the physics steps call this, and the frame number makes one press count
    // once: with two steps in a frame, the first queues the press and the second finds the frame
    // already seen.
    if (!Tovani::Pointer::Down() || _pressSeenFrame == Time::FrameCount()) return;
    _pressSeenFrame = Time::FrameCount();
    ++_queuedTaps;
}

// Hands out at most one tap per call, so two queued presses are spent over two steps. It looks for
// a new press first, so a press of the current frame need not wait for Update.
bool LevelControl::TakeTap() {
    NotePress();
    if (_queuedTaps == 0) return false;
    --_queuedTaps;
    return true;
}

// States.

void LevelControl::IntroEnter() {
    if (GamePlayView* hud = _gamePlayView.Get()) hud->ShowFillProgress();
}

void LevelControl::IntroUpdate() {
    Tube().sceneObject().SetActive(true);
    const float t = NormalizedTime(introTime, _initialTime, Time::Seconds());
    // Tests for exactly 1, so NormalizedTime has to return that value once introTime has passed.
    // IntroMotion still runs after the change and so receives its final 1.
    if (t == 1) _fsm.ChangeState(LevelState::Active);
    IntroMotion(t);
}

// The hint is refreshed only from ActiveUpdate, so it has to be taken down on the way out.
void LevelControl::ActiveExit() {
    if (GamePlayView* hud = _gamePlayView.Get()) hud->HideTurnHint();
}

// Keeps tilting while the first star is within reach, the tube holds liquid and the third star is
// not yet earned; as soon as one of these fails, the pour ends.
void LevelControl::ActiveUpdate() {
    TeachTheTurn();
    const float level = LiquidLevel();
    const TubeBehavior& tube = Tube();
    const auto remaining = static_cast<float>(tube.CurrentAmountOfLiquid());
    const float stage = Cup().StageLiquidCount;

    const BalanceData& balance = Balance();
    // Even if every piece left in the tube reached the cup, would the first star come?
    const float reachable = stage > 0 ? level + remaining / stage : 0;
    // With a stage of 240, a level of 0.1 and 36 pieces left, 0.1 + 36 / 240 = 0.25 is the most
    // that can come; a first threshold of 0.3 then ends the pour early.
    if (!(reachable < balance._firstStarThreshold)) {
        if (!tube.IsEmpty() && LiquidLevel() < balance._thirdStarThreshold) {
            TiltStep();
            return;
        }
    }
    // Told on the fail card if no star comes before the outro ends.
    _failReason = tube.IsEmpty() ? LevelFailReason::TubeEmpty : LevelFailReason::FirstStarOutOfReach;
    // Without this restart the outro would measure from OnEnable, find introTime already over and
    // finish in its first step.
    _initialTime = Time::Seconds();
    _fsm.ChangeState(LevelState::Outro);
}

void LevelControl::OutroUpdate() {
    const float t = NormalizedTime(introTime, _initialTime, Time::Seconds());
    Tube().BlockLiquid();
    OutroMotion(t);
    if (t == 1) {
        if (_stageStarsCount < 1)
            Lose();
        else
            _fsm.ChangeState(LevelState::Tapping);
    }
}

void LevelControl::TappingEnter() {
    RequireCamera(firstCamera, "firstCamera").sceneObject().SetActive(false);
    // Set before EnableTapping, so tapping drains at the balance's rate from the beginning.
    Cup().ShakeDerecese = Balance()._tappingDicreaseFactor;
    engine::Log::Info("Enter Tapping");
    // The fill bar stays: pieces still falling may yet light a star on it.
    Cup().EnableTapping();
    if (GamePlayView* hud = _gamePlayView.Get()) {
        hud->ShowTapMessage();
        hud->ShowTapProgress();
    }
}

void LevelControl::TappingUpdate() {
    const float now = Time::Seconds();
    GamePlayView* hud = _gamePlayView.Get();
    if (TakeTap()) {
        _lastTap = now;
        if (hud) hud->HideTapMessage();
        Cup().Tap();
        Haptics::Play(HapticPreset::Selection);
        // Checked right after the tap, before the next drain. Each tap adds 0.2; at a drain of
        // 0.0005 a frame and ten frames between taps, the fifth reaches 0.98 and the sixth crosses
        // 1.
        if (Cup().ShakeAmount() >= 1) _fsm.ChangeState(LevelState::Reaction);
    }
    if (hud) hud->TapProgress(Cup().ShakeAmount());
    if (now - _lastTap > kTapMessageAfter && hud) hud->ShowTapMessage();
}

void LevelControl::ReactEnter() {
    if (GamePlayView* hud = _gamePlayView.Get()) hud->HideTapProgress();
    Haptics::Play(HapticPreset::Failure);
    StartRoutine(DoReaction());
}

engine::Routine LevelControl::DoReaction() {
    // Tops the cup up before it reacts: from 190 of 240 pieces this takes five steps of 10, and a
    // cup already full passes straight through. AddLiquid stops at the required amount, so the
    // fill ends on exactly 1.
    while (Cup().Fill() < 1) {
        co_await engine::WaitForPhysicsStep{};
        Cup().AddLiquid(kTopUpPerStep);
    }
    RequireCamera(secondCamera, "secondCamera").sceneObject().SetActive(false);
    Cup().React();
    Win();
}

void LevelControl::CountStars() {
    const BalanceData& balance = Balance();
    const float level = LiquidLevel();
    // Tested from the top, so the highest threshold met decides: with 0.3, 0.6 and 0.9, a level of
    // 0.65 gives 2. Below the first threshold the count is left as it is.
    if (level >= balance._thirdStarThreshold)
        _stageStarsCount = 3;
    else if (level >= balance._secondStarThreshold)
        _stageStarsCount = 2;
    else if (level >= balance._firstStarThreshold)
        _stageStarsCount = 1;
}

void LevelControl::ShowFill() {
    GamePlayView* hud = _gamePlayView.Get();
    if (!hud) return;
    // The bar jumps to full with the third star: at a threshold of 0.85, a level of 0.86 shows as
    // 1.
    hud->FillProgress(LiquidLevel() >= Balance()._thirdStarThreshold ? 1 : LiquidLevel());
}

// Outcomes.

void LevelControl::Win() {
    StartRoutine(ShowLevelComplete());
    // The routine started above has to run on through its delay while the component is disabled;
    // Lose relies on the same.
    SetEnabled(false);
}

void LevelControl::Lose() {
    StartRoutine(ShowLevelFail());
    SetEnabled(false);
}

engine::Routine LevelControl::ShowLevelComplete() {
    co_await engine::WaitForSeconds(kWinDelay);
    Haptics::Play(HapticPreset::HeavyImpact);
    if (LevelCompleteView* view = _levelCompleteView.Get()) {
        view->SetStars(static_cast<std::int32_t>(std::lround(_stageStarsCount)));
        // Fetched without Tube(), which would throw: a tube that is gone after the delay costs the
        // view its colours, not the level its ending.
        if (const TubeBehavior* tube = recipient.Get()) view->SetLevelColors(tube->LiquidColors());
    }
    engine::Log::Info(engine::Format("Level Completed with {0} Stars", engine::ToText(_stageStarsCount)));
    GameStateMachine::ChangeState(GameState::Succeeded);
}

engine::Routine LevelControl::ShowLevelFail() {
    co_await engine::WaitForSeconds(kLoseDelay);
    Haptics::Play(HapticPreset::Warning);
    // The reason was stored when the pour ended, and it has to reach the view before the game
    // state changes below.
    if (LevelFailView* view = _levelFailView.Get()) view->SetReason(_failReason);
    engine::Log::Info("Level Failed");
    GameStateMachine::ChangeState(GameState::Failed);
}

// Logs each of these references that is unset in one pass, whereas the accessors throw at the
// first one used.
void LevelControl::OnValidate() {
    auto check = [this](bool present, const char* field) {
        if (!present) engine::Log::Error(Missing(*this, field));
    };
    check(InitialPoint.IsAlive(), "InitialPoint");
    check(ActivePosition.IsAlive(), "ActivePosition");
    check(FinalPoint.IsAlive(), "FinalPoint");
    check(firstCamera.IsAlive(), "firstCamera");
    check(secondCamera.IsAlive(), "secondCamera");
    check(_balanceData.IsAlive(), "_balanceData");
    check(CupBehavior.IsAlive(), "CupBehavior");
    check(recipient.IsAlive(), "recipient");
}

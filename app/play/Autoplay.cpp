#include "app/play/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "flow/GameStateMachine.h"
#include "level/TubeBehavior.h"
#include "toolkit/TovaniButton.h"
#include "ui/FillProgressBar.h"
#include "ui/GamePlayView.h"
#include "ui/LevelCompleteView.h"
#include "ui/LevelFailView.h"
#include "ui/UISystem.h"

namespace {

constexpr float kCircleRadius = 0.28f;  // of the screen width: about one degree of tube per degree
constexpr float kFirstGoal = 105;       // degrees the tube is first turned
constexpr float kGoalStep = 20;         // further, each time the fill bar stalls
constexpr float kLastGoal = 175;
constexpr float kStallSeconds = 1.0f;     // no rise of the fill bar for this long: turn further
constexpr float kMaxStepDegrees = 3.5f;   // pointer travel per frame about the tube
constexpr float kLookAhead = 0.12f;       // seconds the tube is expected to keep turning
constexpr float kInPlaceSeconds = 0.15f;  // the tube kept still this long has arrived
constexpr float kStillPixels = 0.5f;
constexpr float kLeftPixels = 25;  // the tube this far from where it poured is leaving

TovaniButton* Usable(const engine::Ref<TovaniButton>& button) {
    TovaniButton* b = button.Get();
    if (!b || !b->sceneObject().ActiveInHierarchy() || !b->Enabled() || !b->interactable) return nullptr;
    return b;
}

template <typename View>
View* ShownView(UISystem& ui) {
    try {
        View* view = ui.Get<View>();
        return view && view->IsShown() ? view : nullptr;
    } catch (const engine::KeyNotFoundException&) {
        return nullptr;
    }
}

bool Showing(const engine::Ref<Tovani::UI::FillProgressBar>& bar) {
    const Tovani::UI::FillProgressBar* b = bar.Get();
    return b && b->sceneObject().ActiveInHierarchy();
}

// What the fill bar shows.
float Shown(const engine::Ref<Tovani::UI::FillProgressBar>& bar) {
    const Tovani::UI::FillProgressBar* b = bar.Get();
    const engine::Image* image = b ? b->_fillImage.Get() : nullptr;
    return image ? image->FillAmount() : 0;
}

// The tube's turn as it looks: anticlockwise positive, -180..180.
float Tilt(const TubeBehavior& tube) {
    const float z = tube.transform().EulerAngles().z;
    return z > 180 ? z - 360 : z;
}

}  // namespace

UISystem* AutoplayModule::Ui() const {
    if (!ui_) ui_ = GameManager::Get<UISystem>();
    return ui_.Get();
}

TovaniButton* AutoplayModule::Button() const {
    UISystem* ui = Ui();
    if (!ui) return nullptr;
    switch (GameStateMachine::CurrentState()) {
        case GameState::Starting:
            if (auto* hud = ShownView<GamePlayView>(*ui)) return Usable(hud->_buttonStart);
            return nullptr;
        case GameState::Succeeded:
            if (auto* view = ShownView<LevelCompleteView>(*ui)) return Usable(view->BackgroundButton);
            return nullptr;
        case GameState::Failed:
            if (auto* view = ShownView<LevelFailView>(*ui)) return Usable(view->BackgroundButton);
            return nullptr;
        default:
            return nullptr;
    }
}

GamePlayView* AutoplayModule::Hud() const {
    UISystem* ui = Ui();
    if (!ui) return nullptr;
    try {
        return ui->Get<GamePlayView>();
    } catch (const engine::KeyNotFoundException&) {
        return nullptr;
    }
}

TubeBehavior* AutoplayModule::Tube(engine::Runtime& runtime) {
    if (TubeBehavior* t = tube_.Get(); t && !t->IsPendingDestroy()) return t;
    tube_.Reset();
    // The level being played is the active scene; the one before may still be unloading.
    TubeBehavior* t = runtime.FirstTrackedIn<TubeBehavior>(runtime.ActiveScene());
    if (!t) return nullptr;
    tube_ = t;
    poured_ = pouring_ = false;
    tubeStillFor_ = 0;
    return t;
}

void AutoplayModule::Run(engine::Runtime& runtime) {
    const float dt = engine::Time::DeltaTime();
    // A tap is a press on one frame and a release on the next, where the press was.
    if (pressed_ && !holding_) {
        Release(pressedAt_);
        return;
    }
    if (GameStateMachine::CurrentState() != GameState::Playing) {
        tube_.Reset();
    } else if (Tube(runtime)) {
        PlayLevel(dt);
        return;
    }
    if (holding_) {
        holding_ = false;
        Release(pressedAt_);
        return;
    }
    TovaniButton* target = Button();
    if (target != seen_) {
        seen_ = target;
        seenFor_ = 0;
        return;
    }
    if (!target) return;
    seenFor_ += dt;
    const GameState state = GameStateMachine::CurrentState();
    const bool outcome = state == GameState::Succeeded || state == GameState::Failed;
    if (seenFor_ < (outcome ? kOutcomeSeconds : kReactionSeconds)) return;
    auto* rect = dynamic_cast<engine::RectTransform*>(&target->sceneObject().transform());
    if (!rect) return;
    Press(rect->ScreenRect().Center());
    seen_ = nullptr;
}

bool AutoplayModule::TubeInPlace(float dt) {
    const engine::Camera* camera = engine::Camera::Main();
    const TubeBehavior* tube = tube_.Get();
    if (!camera || !tube || !tube->sceneObject().ActiveInHierarchy()) return false;
    const engine::Vector3 s = camera->WorldToScreenPoint(tube->transform().Position());
    const engine::Vector2 at{s.x, s.y};
    const engine::Vector2 moved = at - tubeSeenAt_;
    tubeSeenAt_ = at;
    tubeStillFor_ = std::sqrt(moved.x * moved.x + moved.y * moved.y) < kStillPixels ? tubeStillFor_ + dt : 0;
    return tubeStillFor_ >= kInPlaceSeconds;
}

void AutoplayModule::PlayLevel(float dt) {
    GamePlayView* hud = Hud();
    if (hud && Showing(hud->_tapProgressBar)) {
        TapCup(dt);
        return;
    }
    if (poured_) return;
    const bool still = TubeInPlace(dt);
    if (!pouring_) {
        if (!still) return;
        // Press beside the tube and circle it from there.
        const engine::Camera* camera = engine::Camera::Main();
        pour_ = Pour{};
        pour_.centre = tubeSeenAt_;
        pour_.radius = kCircleRadius * static_cast<float>(camera->PixelWidth());
        pour_.angle = 0;
        pour_.goal = style_ == AutoplayStyle::Aim ? -kFirstGoal : kFirstGoal;
        pour_.bestFill = hud ? Shown(hud->_fillProgressBar) : 0;
        pour_.lastTilt = Tilt(*tube_.Get());
        pouring_ = holding_ = true;
        Press(PointerOnCircle());
        return;
    }
    const engine::Vector2 off = tubeSeenAt_ - pour_.centre;
    if (std::sqrt(off.x * off.x + off.y * off.y) > kLeftPixels) {
        // The tube is on its way out: the pour is over.
        holding_ = false;
        poured_ = true;
        Release(PointerOnCircle());
        return;
    }
    Circle(dt);
}

void AutoplayModule::Circle(float dt) {
    const TubeBehavior& tube = *tube_.Get();
    GamePlayView* hud = Hud();
    const float fill = hud ? Shown(hud->_fillProgressBar) : 0;
    if (fill > pour_.bestFill + 0.005f) {
        pour_.bestFill = fill;
        pour_.sinceRise = 0;
    } else {
        pour_.sinceRise += dt;
    }
    const float tilt = Tilt(tube);
    const float turning = dt > 0 ? engine::Mathf::DeltaAngle(pour_.lastTilt, tilt) / dt : 0;
    pour_.lastTilt = tilt;
    const float expected = tilt + turning * kLookAhead;
    const float error = pour_.goal - expected;
    // Nothing more comes out at this angle: tip it further, as a person would.
    if (std::fabs(error) < 5 && pour_.sinceRise > kStallSeconds && std::fabs(pour_.goal) < kLastGoal) {
        pour_.goal += pour_.goal < 0 ? -kGoalStep : kGoalStep;
        pour_.goal = std::clamp(pour_.goal, -kLastGoal, kLastGoal);
        pour_.sinceRise = 0;
    }
    if (std::fabs(error) > 2) pour_.angle += std::clamp(error * 0.3f, -kMaxStepDegrees, kMaxStepDegrees);
    MoveTo(PointerOnCircle());
}

engine::Vector2 AutoplayModule::PointerOnCircle() const {
    const float a = pour_.angle * engine::Mathf::Deg2Rad;
    return {pour_.centre.x + pour_.radius * std::cos(a), pour_.centre.y + pour_.radius * std::sin(a)};
}

void AutoplayModule::TapCup(float dt) {
    if (holding_) {
        holding_ = false;
        Release(pressedAt_);
        return;
    }
    sinceTap_ += dt;
    if (sinceTap_ < kTapInterval) return;
    sinceTap_ = 0;
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    Press({static_cast<float>(camera->PixelWidth()) / 2, static_cast<float>(camera->PixelHeight()) / 2});
}

void AutoplayModule::Press(engine::Vector2 at) {
    auto& input = engine::Input::Module();
    if (touch_) {
        input.QueueTouch(0, engine::TouchPhase::Began, at);
    } else {
        input.QueueMouseMove(at);
        input.QueueMouseButton(0, true, at);
    }
    pressed_ = true;
    pressedAt_ = at;
    ++taps_;
}

void AutoplayModule::MoveTo(engine::Vector2 at) {
    auto& input = engine::Input::Module();
    if (touch_)
        input.QueueTouch(0, engine::TouchPhase::Moved, at);
    else
        input.QueueMouseMove(at);
    pressedAt_ = at;
}

void AutoplayModule::Release(engine::Vector2 at) {
    auto& input = engine::Input::Module();
    if (touch_) {
        input.QueueTouch(0, engine::TouchPhase::Ended, at);
    } else {
        input.QueueMouseButton(0, false, at);
    }
    pressed_ = false;
}

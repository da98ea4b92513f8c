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
#include "level/CupBehavior.h"
#include "level/LevelControl.h"
#include "level/TubeBehavior.h"
#include "toolkit/TovaniButton.h"
#include "ui/FillProgressBar.h"
#include "ui/GamePlayView.h"
#include "ui/LevelCompleteView.h"
#include "ui/LevelFailView.h"
#include "ui/UISystem.h"

namespace {

constexpr float kCircleRadius = 0.28f;  // of the screen width: about one degree of tube per degree
constexpr float kSpillGoal = 105;       // degrees the spilling player first turns the tube away
constexpr float kGoalStep = 20;         // further, each time the fill bar stalls
constexpr float kLastGoal = 175;
constexpr float kStallSeconds = 1.0f;     // no rise of the fill bar for this long: turn further
constexpr float kInPlaceSeconds = 0.15f;  // the tube kept still this long has arrived
constexpr float kStillPixels = 0.5f;
constexpr float kLeftPixels = 25;  // the tube this far from where it poured is leaving
constexpr float kCirclingSpeed = 180;   // degrees per second of the round-and-round circler: a turn in 2 s
constexpr float kMinTapInterval = 0.06f;  // no finger taps faster
// Watching the stream.
constexpr float kLandingWindow = 0.5f;   // the landings judged together, seconds
constexpr int kMinLandings = 4;          // fewer is not yet a stream
constexpr float kSettleSeconds = 0.1f;   // the tube's own lag behind the hand
constexpr float kCorrectionShare = 0.6f; // of the error seen that a move sets out to take back
constexpr float kMostCorrection = 10;    // degrees: nobody turns further at once to move a stream
constexpr float kSlowGapOfWidth = 0.08f; // the liquid this near the mouth (of the screen's width)...
constexpr float kSlowestShare = 0.2f;    // ...slows the tipping, down to this share of its speed
constexpr float kLearnDegrees = 5;       // a turn this large shows how the stream moves
// A degree further throws the stream this share of the screen's width further, at first: what
// anyone expects of a jug. Watching corrects the figure, within these multiples of it.
constexpr float kSlopeOfWidth = 0.008f;
constexpr float kLeastSlope = 0.5f, kMostSlope = 3;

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
    cup_.Reset();
    // The level being played is the active scene; the one before may still be unloading.
    engine::Scene* level = runtime.ActiveScene();
    TubeBehavior* t = runtime.FirstTrackedIn<TubeBehavior>(level);
    if (!t) return nullptr;
    // The cup the level pours into, which the player looks at.
    if (const LevelControl* control = runtime.FirstTrackedIn<LevelControl>(level)) cup_ = control->CupBehavior;
    tube_ = t;
    poured_ = pouring_ = false;
    tubeStillFor_ = 0;
    pourIn_ = -1;
    tapWait_ = -1;
    watch_.Clear();
    // Counted from each level's start: a float clock run on through a long session would step in
    // ever coarser ticks and blur the short gaps the player judges the stream by.
    clock_ = 0;
    return t;
}

float AutoplayModule::WaitBefore(bool outcome) {
    // The card ignores presses at first: looking at it for less would lose the tap.
    if (outcome) return std::max(kCardGuardSeconds + 0.1f, dice_.Draw(profile_.lookAtOutcome));
    return dice_.Draw(profile_.reaction);
}

void AutoplayModule::Run(engine::Runtime& runtime) {
    const float dt = engine::Time::DeltaTime();
    clock_ += dt;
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
        const GameState state = GameStateMachine::CurrentState();
        waitFor_ = WaitBefore(state == GameState::Succeeded || state == GameState::Failed);
        return;
    }
    if (!target) return;
    seenFor_ += dt;
    if (seenFor_ < waitFor_) return;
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
    tubeSeenAt_ = {s.x, s.y};
    // Judged against the cup, which stays put: the view itself may move to keep the level framed.
    engine::Vector2 at = tubeSeenAt_;
    if (const CupBehavior* cup = cup_.Get()) {
        const engine::Vector3 c = camera->WorldToScreenPoint(cup->transform().Position());
        at = at - engine::Vector2{c.x, c.y};
    }
    const engine::Vector2 moved = at - tubeFromCup_;
    tubeFromCup_ = at;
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
        if (!still) {
            pourIn_ = -1;
            return;
        }
        // The tube has come to rest: the player takes it in, then puts the finger down beside it.
        if (pourIn_ < 0) pourIn_ = dice_.Draw(profile_.takeInTube);
        if (pourIn_ > 0) {
            pourIn_ = std::max(0.0f, pourIn_ - dt);
            if (pourIn_ > 0) return;
        }
        const engine::Camera* camera = engine::Camera::Main();
        pour_ = Pour{};
        pour_.centre = tubeSeenAt_;
        pour_.fromCup = tubeFromCup_;
        pour_.radius = kCircleRadius * static_cast<float>(camera->PixelWidth());
        // The mouth is turned toward the cup (away from it, to spill).
        bool cupRight = true;
        if (const CupBehavior* cup = cup_.Get())
            cupRight = camera->WorldToScreenPoint(cup->transform().Position()).x >= pour_.centre.x;
        pour_.dir = (cupRight != (style_ == AutoplayStyle::Spill)) ? -1.0f : 1.0f;
        pour_.startTilt = Tilt(*tube_.Get());
        pour_.goal = pour_.dir * kSpillGoal;
        pour_.approaching = style_ == AutoplayStyle::Aim;
        pour_.gain = std::max(0.3f, 1 + dice_.Normal(profile_.turnGainSd));
        pour_.slopeUnit = kSlopeOfWidth * static_cast<float>(camera->PixelWidth());
        pour_.slope = pour_.slopeUnit;
        pour_.bestFill = hud ? Shown(hud->_fillProgressBar) : 0;
        pour_.roseAt = clock_;
        pour_.nextCorrection = clock_;
        sights_.clear();
        watch_.Clear(profile_.readFrom);
        pouring_ = holding_ = true;
        Press(PointerOnCircle());
        return;
    }
    const engine::Vector2 off = tubeFromCup_ - pour_.fromCup;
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
    GamePlayView* hud = Hud();
    const engine::Camera* camera = engine::Camera::Main();
    if (camera && cup_) watch_.Look(*engine::Runtime::Current(), *camera, *tube_.Get(), *cup_.Get(), clock_);
    sights_.push_back({clock_, Tilt(*tube_.Get()), pour_.angle, hud ? Shown(hud->_fillProgressBar) : 0});
    while (sights_.size() > 2 && sights_[1].time < clock_ - profile_.seeingDelay - 0.5f) sights_.pop_front();
    if (style_ == AutoplayStyle::Circle) {
        pour_.angle -= kCirclingSpeed * dt;
        MoveTo(PointerOnCircle());
        return;
    }
    const float seen = clock_ - profile_.seeingDelay;
    if (clock_ < pour_.pausedUntil) {
        MoveTo(PointerOnCircle());
        return;
    }
    if (dice_.Chance(profile_.hesitationsPerSecond * dt)) {
        pour_.pausedUntil = clock_ + dice_.Draw(profile_.hesitation);
        MoveTo(PointerOnCircle());
        return;
    }
    if (pour_.approaching) {
        // Tipped steadily, slower as the liquid inside nears the mouth, as anyone tips a full glass,
        // until it is seen at the mouth or coming out: from there on the stream is watched.
        const float width = camera ? static_cast<float>(camera->PixelWidth()) : 1;
        const float gap = watch_.GapAt(seen);
        if (watch_.LastOutAt(seen) < 0 && (gap > 0 || profile_.slowsNearMouth <= 0)) {
            const float near = std::clamp(gap / (kSlowGapOfWidth * width), kSlowestShare, 1.0f);
            const float slowed = 1 - profile_.slowsNearMouth * (1 - near);
            pour_.angle += pour_.dir * profile_.approachSpeed * slowed * dt;
            MoveTo(PointerOnCircle());
            return;
        }
        // The hand stops where it is.
        pour_.approaching = false;
        pour_.target = pour_.angle;
        pour_.moving = true;
        pour_.stoppedAt = clock_;
    }
    if (pour_.moving) {
        const float remaining = pour_.target - pour_.angle;
        const float most = profile_.circlingSpeed * dt;
        pour_.angle += std::clamp(remaining * profile_.followShare, -most, most);
        if (std::fabs(remaining) >= 0.5f) {
            pour_.stoppedAt = clock_;
        } else if (clock_ - pour_.stoppedAt >= kSettleSeconds + profile_.seeingDelay) {
            // The tube is seen at rest where the hand put it: what pours from now on shows the move.
            pour_.moving = false;
            pour_.settledAt = clock_;
            pour_.nextCorrection = clock_ + dice_.Draw(profile_.correctionEvery);
        }
    } else if (clock_ >= pour_.nextCorrection) {
        pour_.nextCorrection = clock_ + dice_.Draw(profile_.correctionEvery);
        const float turn = Decide(seen);
        if (std::fabs(turn) > profile_.deadZone) {
            float to = pour_.angle + turn * pour_.gain * std::max(0.2f, 1 + dice_.Normal(profile_.moveNoise));
            // Nobody turns a tube past upside down to pour it.
            const float most = pour_.startAngle + pour_.dir * (180 - pour_.dir * pour_.startTilt);
            if (pour_.dir * (to - most) > 0) to = most;
            if (std::fabs(to - pour_.angle) > 0.5f) {
                pour_.target = to;
                pour_.moving = true;
                pour_.stoppedAt = clock_;
            }
        }
    }
    MoveTo(PointerOnCircle());
}

const AutoplayModule::Sight& AutoplayModule::SeenAt(float time) const {
    std::size_t i = sights_.size() - 1;
    while (i > 0 && sights_[i].time > time + 1e-4f) --i;
    return sights_[i];
}

// How the stream moved for the last turn: the player's sense of it, from what they saw. Tipping
// further throws the stream further while the mouth is still up; far over, it brings the mouth
// back over the tube instead: only watching tells which.
void AutoplayModule::Learn(float tilt, float beyond) {
    if (pour_.judged) {
        const float turned = pour_.dir * engine::Mathf::DeltaAngle(pour_.judgedTilt, tilt);  // further: positive
        if (std::fabs(turned) >= kLearnDegrees) {
            const float seen = (beyond - pour_.judgedBeyond) / turned;
            const float least = pour_.slopeUnit * kLeastSlope;
            float slope = 0.7f * pour_.slope + 0.3f * seen;
            if (std::fabs(slope) < least) slope = slope < 0 ? -least : least;
            pour_.slope = std::clamp(slope, -pour_.slopeUnit * kMostSlope, pour_.slopeUnit * kMostSlope);
        }
    }
    pour_.judged = true;
    pour_.judgedTilt = tilt;
    pour_.judgedBeyond = beyond;
}

// How far to turn the tube now (degrees, anticlockwise positive), on what the player saw at `seen`.
float AutoplayModule::Decide(float seen) {
    const Sight& s = SeenAt(seen);
    if (style_ == AutoplayStyle::Spill) {
        // Away from the cup, further each time the fill bar stalls: no stream is watched.
        if (s.fill > pour_.bestFill + 0.005f) {
            pour_.bestFill = s.fill;
            pour_.roseAt = s.time;
        }
        if (s.time - pour_.roseAt > kStallSeconds && std::fabs(pour_.goal) < kLastGoal) {
            pour_.goal = std::clamp(pour_.goal + pour_.dir * kGoalStep, -kLastGoal, kLastGoal);
            pour_.roseAt = s.time;
        }
        return engine::Mathf::DeltaAngle(s.tilt, pour_.goal);
    }
    const StreamWatch::Rim& rim = watch_.CupRim();
    auto landings = watch_.Landings(seen - kLandingWindow, seen, pour_.settledAt);
    if (profile_.readFrom < 1) {
        const auto ahead = watch_.Foreseen(seen, pour_.settledAt);
        landings.insert(landings.end(), ahead.begin(), ahead.end());
    }
    if (watch_.SeesCup() && static_cast<int>(landings.size()) >= kMinLandings) {
        // How far beyond the cup's middle (seen from the tube) the stream lands, as the player
        // judges it: its middle, or its edges for one who keeps all of it in.
        const float width = static_cast<float>(engine::Camera::Main()->PixelWidth());
        const float misjudged = dice_.Normal(profile_.aimNoise) * width;
        std::vector<float> beyond;
        for (const auto& l : landings) beyond.push_back(-pour_.dir * (l.x + misjudged - rim.Centre()));
        std::sort(beyond.begin(), beyond.end());
        const auto at = [&](float q) {
            return beyond[std::min(beyond.size() - 1, static_cast<std::size_t>(q * static_cast<float>(beyond.size())))];
        };
        const float middle = at(0.5f), nearEdge = at(profile_.edges), farEdge = at(1 - profile_.edges);
        Learn(s.tilt, middle);
        const float band = profile_.tolerance * rim.HalfWidth();
        // Part of it off the cup: the turn meant to bring the stream to the middle.
        const float off = farEdge > band || nearEdge < -band ? middle : 0;
        if (off == 0) return 0;
        // The turn that should bring it back, as far as the player knows how the stream follows.
        return pour_.dir * std::clamp(-off * kCorrectionShare / pour_.slope, -kMostCorrection, kMostCorrection);
    }
    // Nothing pours at this angle, or too little to see where it goes: tip it further.
    if (seen - std::max(watch_.LastOutAt(seen), pour_.settledAt) > profile_.stallSeconds)
        return pour_.dir * profile_.tipStep;
    return 0;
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
    if (tapWait_ < 0) tapWait_ = dice_.Draw(profile_.tapInterval, kMinTapInterval);
    sinceTap_ += dt;
    if (sinceTap_ < tapWait_) return;
    sinceTap_ = 0;
    tapWait_ = -1;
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

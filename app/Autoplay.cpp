/*
 * Picks at most one button from the game flow's state, waits until it has been in view long
 * enough, then queues a press at its centre and, on the next run, the release. Run keeps the wait
 * in seen_ and seenFor_, while pressed_ and pressedAt_ carry an open tap from Press to Release.
 */
#include "app/Autoplay.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "flow/GameStateMachine.h"
#include "toolkit/TovaniButton.h"
#include "ui/GamePlayView.h"
#include "ui/LevelCompleteView.h"
#include "ui/LevelFailView.h"
#include "ui/UISystem.h"

namespace {

TovaniButton* Usable(const engine::Ref<TovaniButton>& button) {
    TovaniButton* b = button.Get();
    if (!b || !b->sceneObject().ActiveInHierarchy() || !b->Enabled() || !b->interactable) return nullptr;
    return b;
}

template <typename View>
View* ShownView(UISystem& ui) {
    // A view that Get has no key for counts as not shown, so autoplay waits instead of letting the
    // exception out.
    try {
        View* view = ui.Get<View>();
        return view && view->IsShown() ? view : nullptr;
    } catch (const engine::KeyNotFoundException&) {
        return nullptr;
    }
}

}  // namespace

TovaniButton* AutoplayModule::Target() const {
    if (!ui_) ui_ = GameManager::Get<UISystem>();
    UISystem* ui = ui_.Get();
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

void AutoplayModule::Run(engine::Runtime&) {
    // A tap is a press on one frame and a release on the next, where the press was.
    if (pressed_) {
        Release(pressedAt_);
        return;
    }
    TovaniButton* target = Target();
    // A changed target starts the wait over, and the frame of first sight adds no time: with 0.04
    // s frames the sums are then 0.04, 0.08 and 0.12, so the press comes on the third frame after
    // it.
    if (target != seen_) {
        seen_ = target;
        seenFor_ = 0;
        return;
    }
    if (!target) return;
    seenFor_ += engine::Time::DeltaTime();
    if (seenFor_ < kReactionSeconds) return;
    auto* rect = dynamic_cast<engine::RectTransform*>(&target->sceneObject().transform());
    if (!rect) return;
    Press(rect->ScreenRect().Center());
    // Otherwise seenFor_ would still be past the limit, and a button that stays up would be
    // pressed again right after the release.
    seen_ = nullptr;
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

void AutoplayModule::Release(engine::Vector2 at) {
    auto& input = engine::Input::Module();
    if (touch_) {
        input.QueueTouch(0, engine::TouchPhase::Ended, at);
    } else {
        input.QueueMouseButton(0, false, at);
    }
    pressed_ = false;
}

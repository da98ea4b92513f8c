/*
 * Hands the star count to the animation controller, fills in the level text and lets the
 * background report a press. Start adds the listener that switches the button off when pressed,
 * and OnEnable switches it on again for the next showing.
 */
#include "ui/LevelCompleteView.h"

#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "ui/Confetti.h"
#include "ui/ViewRefs.h"

using ui_detail::Require;

engine::AuthoredEvent<>& LevelCompleteView::onTap() const {
    return Require(BackgroundButton, "LevelCompleteView", "BackgroundButton").onPointerDown;
}

void LevelCompleteView::SetLevel(std::int32_t level) {
    if (engine::TextLabel* label = _levelText.Get())
        label->SetText(engine::Format(_levelFormat, engine::ToText(level)));
}

void LevelCompleteView::SetLevelColors(std::vector<engine::Color> colors) {
    if (Confetti* confetti = GetComponent<Confetti>()) confetti->SetColors(std::move(colors));
}

void LevelCompleteView::OnEnable() {
    if (engine::AnimationController* a = _animator.Get()) a->SetInteger("Stars", _starsCount);
    Require(BackgroundButton, "LevelCompleteView", "BackgroundButton").sceneObject().SetActive(true);
}

void LevelCompleteView::Start() {
    _animator = GetComponent<engine::AnimationController>();
    // OnEnable skips the count while _animator is still empty, so a view enabled before this
    // lookup gets its stars here.
    if (engine::AnimationController* a = _animator.Get()) a->SetInteger("Stars", _starsCount);
    auto& button = Require(BackgroundButton, "LevelCompleteView", "BackgroundButton");
    // One tap per showing: the button switches itself off until the view is enabled again.
    engine::Ref<TovaniButton> ref(&button);
    // The listener holds a Ref and tests it, so a press that finds the button gone does nothing.
    button.onPointerDown.AddListener([ref] {
        if (ref) ref->sceneObject().SetActive(false);
    });
}

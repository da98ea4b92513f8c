/*
 * Chooses the card's text from the stored reason and reports a press on the background. A reason
 * told before the view is enabled waits in _reason until OnEnable writes it out, and hiding the
 * view resets it, so each showing needs its own SetReason.
 */
#include "ui/LevelFailView.h"

#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "ui/ViewRefs.h"

using ui_detail::Require;

engine::AuthoredEvent<>& LevelFailView::onTap() const {
    return Require(BackgroundButton, "LevelFailView", "BackgroundButton").onPointerDown;
}

const std::string& LevelFailView::ReasonText() const {
    switch (_reason) {
        case LevelFailReason::FirstStarOutOfReach:
            return _outOfReachText;
        case LevelFailReason::TubeEmpty:
            return _tubeEmptyText;
        case LevelFailReason::None:
            break;
    }
    return _noReasonText;
}

void LevelFailView::SetLevel(std::int32_t level) {
    if (engine::TextLabel* label = _levelText.Get())
        label->SetText(engine::Format(_levelFormat, engine::ToText(level)));
}

void LevelFailView::SetReason(LevelFailReason reason) {
    _reason = reason;
    // Written at once as well, so a reason told while the card is up replaces the text on it.
    if (engine::TextLabel* label = _reasonText.Get()) label->SetText(ReasonText());
}

void LevelFailView::OnEnable() {
    if (engine::TextLabel* label = _reasonText.Get()) label->SetText(ReasonText());
    Require(BackgroundButton, "LevelFailView", "BackgroundButton").sceneObject().SetActive(true);
}

void LevelFailView::OnDisable() {
    _reason = LevelFailReason::None;
}

void LevelFailView::Start() {
    auto& button = Require(BackgroundButton, "LevelFailView", "BackgroundButton");
    engine::Ref<TovaniButton> ref(&button);
    // A press switches off only the button, not the card; OnEnable brings the button back.
    button.onPointerDown.AddListener([ref] {
        if (ref) ref->sceneObject().SetActive(false);
    });
}

/*
 * Offers the background button's press event and lets it fire once per showing: OnEnable switches
 * the button on, the listener switches it off.
 */
#include "ui/LevelFailView.h"

#include "engine/core/SceneObject.h"
#include "ui/ViewRefs.h"

using ui_detail::Require;

engine::AuthoredEvent<>& LevelFailView::onTap() const {
    return Require(BackgroundButton, "LevelFailView", "BackgroundButton").onPointerDown;
}

void LevelFailView::OnEnable() {
    Require(BackgroundButton, "LevelFailView", "BackgroundButton").sceneObject().SetActive(true);
}

void LevelFailView::Start() {
    auto& button = Require(BackgroundButton, "LevelFailView", "BackgroundButton");
    engine::Ref<TovaniButton> ref(&button);
    // Added in Start rather than OnEnable, so showing the view again stacks no second listener.
    button.onPointerDown.AddListener([ref] {
        if (ref) ref->sceneObject().SetActive(false);
    });
}

/*
 * On the frame its key goes down, switches the listed objects off before the single one on, so an
 * object in both ends up on.
 */
#include "debug/ShowOnButton.h"

#include "engine/input/Input.h"

void ShowOnButton::Start() {
    engine::SceneObject& self = sceneObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) self.Child(i)->SetActive(false);
}

void ShowOnButton::Update() {
    if (!engine::Input::GetKeyDown(myKey)) return;
    for (const auto& view : viewsToDisable)
        if (view) view->SetActive(false);
    if (viewsToEnable) viewsToEnable->SetActive(true);
}

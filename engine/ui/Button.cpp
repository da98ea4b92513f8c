/*
 * Works out a button's state from its flags, the canvas groups above it, the pointer and the event
 * system, and tints the target graphic to match. Pointer events update the pressed flag and the
 * selection, and a click with button 0 ends in onClick. The look is recomputed every update as
 * well as after pointer events.
 */
#include "engine/ui/Button.h"

#include "engine/audio/Audio.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Walks from the button's own object up to the root, and one enabled, non-interactable group is
// enough to refuse. A group that ignores its parents ends the walk, but only after its own flag
// was checked.
bool Button::IsInteractable() const {
    if (!interactable) return false;
    for (const SceneObject* o = &sceneObject(); o; o = o->Parent()) {
        auto* g = o->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

bool Button::IsSelected() const {
    EventSystem* es = EventSystem::Find();
    return es && es->CurrentSelectedGameObject() == &sceneObject();
}

bool Button::IsHovered() const {
    EventSystem* es = EventSystem::Find();
    return es && es->HoveredGameObject() == &sceneObject();
}

// The order sets the priority: a button both selected and held down shows as Pressed, and a
// disabled one shows as Disabled whatever the pointer does.
SelectionState Button::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (IsSelected()) return SelectionState::Selected;
    if (IsHovered()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Button::ApplyLook() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c = normalColor;
    switch (CurrentSelectionState()) {
        case SelectionState::Normal:
            c = normalColor;
            break;
        case SelectionState::Highlighted:
            c = highlightedColor;
            break;
        case SelectionState::Pressed:
            c = pressedColor;
            break;
        case SelectionState::Selected:
            c = selectedColor;
            break;
        case SelectionState::Disabled:
            c = disabledColor;
            break;
    }
    g->SetTint(c * colorMultiplier);
}

void Button::Select() {
    if (EventSystem* es = EventSystem::Find(); es && IsInteractable())
        es->SetSelectedGameObject(&sceneObject());
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() {
    shownFrame_ = Time::FrameCount();
    shownAt_ = Time::Seconds();
    ApplyLook();
}

// Both conditions must hold. Shown in frame 10, the button refuses in frames 10 and 11 and accepts
// from frame 12, if pressDelay seconds have also passed.
bool Button::TakesPresses() const {
    return Time::FrameCount() - shownFrame_ >= 2 && Time::Seconds() - shownAt_ >= pressDelay;
}

// Forgets a press in progress, which would otherwise still show as Pressed after enabling again.
void Button::OnDisable() {
    isPointerDown_ = false;
    if (Graphic* g = targetGraphic.Get()) g->SetTint(Color::White());
}

// Cheap, and catches interactable flags changed by code or animations.
void Button::Update() {
    ApplyLook();
}

// Setting the flag, even with no sound configured, keeps OnPointerClick from playing the sound
// again for the same press.
void Button::PlayClickSound() {
    pressSounded_ = true;
    if (!clickSound.empty()) Audio::Play(clickSound);
}

void Button::OnPointerDown(PointerEventData& e) {
    if (e.button != 0) return;
    pressSounded_ = false;
    if (EventSystem* es = EventSystem::Find(); es && IsInteractable())
        es->SetSelectedGameObject(&sceneObject());
    // Set even when not interactable; the look stays Disabled because that state is tested first.
    isPointerDown_ = true;
    ApplyLook();
}

void Button::OnPointerUp(PointerEventData& e) {
    if (e.button != 0) return;
    isPointerDown_ = false;
    ApplyLook();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != 0) return;
    // Checked again here because the button may have been disabled since the press began.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (!pressSounded_) PlayClickSound();
    onClick.Invoke();
}

}  // namespace engine

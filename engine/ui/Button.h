#pragma once
#include <cstdint>
#include <string>

#include "engine/core/AuthoredEvent.h"
#include "engine/math/Color.h"
#include "engine/core/Component.h"
#include "engine/core/TrackedComponent.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

enum class SelectionState : std::int32_t {
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Selected = 3,
    Disabled = 4
};

// A clickable element. Its looks tint the target graphic (the graphic on its own object unless
// authored otherwise) by its state: disabled, pressed, selected, highlighted (mouse over) or normal. Pressing
// selects it; pressing elsewhere deselects it. The runtime lists the enabled buttons (for focus).
class Button : public TrackedComponent<Button>,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool interactable = true;
    Color normalColor = Color::White();
    Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
    Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    float colorMultiplier = 1;
    Ref<Graphic> targetGraphic;
    AuthoredEvent<> onClick;
    std::string clickSound = "ButtonPress";  // played on each click, from content/sounds/; empty for none
    float pressDelay = 0;                    // game seconds after it appears during which it takes no press

    // Whether a press routed now may reach it. A press read in the frame it appeared, or in the
    // next (read before the player could have seen it drawn), began before it was there; so did
    // any press that came within pressDelay of its appearing.
    bool TakesPresses() const;

    // Interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
    bool IsPressed() const { return isPointerDown_; }
    bool IsSelected() const;
    // The mouse is over it (no fingers on the screen).
    bool IsHovered() const;
    SelectionState CurrentSelectionState() const;
    // Puts the look of the current state on the target graphic.
    void ApplyLook();
    void Select();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The standard handling: a press with the primary button on an interactable button selects
    // it and shows the pressed look; the release ends the pressed look; a click on an active,
    // interactable button plays clickSound and raises onClick.
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;

protected:
    // Plays clickSound now, and not again at this press's click (for buttons that act on the press).
    void PlayClickSound();

private:
    bool isPointerDown_ = false;
    bool pressSounded_ = false;
    std::int64_t shownFrame_ = 0;  // the frame it last appeared in
    float shownAt_ = 0;            // and the game time then
};

}  // namespace engine

#pragma once
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/core/TrackedComponent.h"

namespace engine {

class Canvas;
class RectTransform;

// Something the canvas draws: an image or a text label. Its rectangle is its layout rectangle.
// The runtime lists the enabled ones (runtime.Tracked<Graphic>()).
class Graphic : public TrackedComponent<Graphic> {
public:
    Color color = Color::White();
    // Whether pointer presses can land on it (and stop at it).
    bool raycastTarget = true;

    void Awake() override;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Multiplier set by a button's looks; kept apart from the authored colour.
    Color Tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }

    // Product of the alphas of the canvas groups above (and at) this element.
    float InheritedAlpha() const;
    // The colour a renderer puts on screen: colour x tint x canvas-group alpha.
    Color DrawColor() const;

    // Whether the screen point lies on it and inside every mask above it.
    bool ContainsScreenPoint(Vector2 screenPoint) const;

private:
    Color tint_ = Color::White();
};

// Ensures the object's transform is a layout rectangle (replacing a plain one keeps its placement).
RectTransform& EnsureRectTransform(SceneObject& object);

}  // namespace engine

#pragma once
#include "engine/math/Rect.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"

namespace engine {

class Canvas;

// Layout rectangle of a UI element, relative to its parent's rectangle. Units are canvas units
// (reference pixels); the canvas turns them into screen pixels with its scale factor.
//
// The anchored position is the pivot's offset from the anchor reference point. The transform's
// local position is kept in step with it both ways, so code that moves an element through its
// plain transform (SetLocalPosition) moves its rectangle too.
class RectTransform : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};    // fraction of the own rectangle
    Vector2 anchoredPosition{};   // canvas units
    Vector2 sizeDelta{100, 100};  // size beyond the anchors' span, canvas units

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);

    // Width and height in canvas units (before the scales of this element and its parents).
    Vector2 Size() const;
    // Keeps the anchors and changes sizeDelta so that the size becomes `size`.
    void SetSize(Vector2 size);
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Own rectangle in local space: the pivot at the origin.
    Rect LocalRect() const;
    // Rectangle in the root canvas's space (origin at its bottom left), scales applied.
    Rect CanvasRect() const;
    // Rectangle in screen pixels, origin at the bottom left as input reports positions.
    Rect ScreenRect() const;

    // The nearest canvas at or above this element that has no canvas above it; nullptr if none.
    Canvas* RootCanvas() const;

    // Authored anchored positions reach the plain transform before anyone reads it.
    void Awake() override { SyncLocalPosition(); }

    // Brings the local position and the anchored position into agreement (whichever changed).
    void SyncLocalPosition() const;

private:
    struct ParentSpace {
        Vector2 size;
        Vector2 pivot;
    };
    ParentSpace ParentLocalSpace() const;
    Vector2 AnchorReference() const;

    mutable Vector2 lastLocal_{};
    mutable bool synced_ = false;
};

}  // namespace engine

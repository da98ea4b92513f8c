/*
 * Resolves anchors, pivots and scales into rectangles, computed afresh from the parents on each
 * query. SyncLocalPosition is the centre: it settles the plain transform's position against
 * anchoredPosition, and the setters and the frame computation call it before relying on either.
 * Canvas units become pixels only in ScreenRect.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

// Where an element sits in its root canvas: the canvas position of its pivot, the product of the
// scales above and at it, and its own size and pivot.
struct Frame {
    Vector2 origin;
    Vector2 scale{1, 1};
    Vector2 size;
    Vector2 pivot{0.5f, 0.5f};
};

Canvas* OwnRootCanvas(const SceneObject& o) {
    auto* c = o.GetComponent<Canvas>();
    return c && c->IsRootCanvas() ? c : nullptr;
}

// Recurses up to the root canvas and combines on the way back. A parent origin of (400, 300) with
// scale 2 and a local position of (10, 0) give origin (420, 300). The root canvas's own transform
// position and scale are left out: its frame has scale 1.
Frame FrameOf(const SceneObject& o) {
    const auto* rt = ComponentCast<RectTransform>(&o.transform());
    if (Canvas* c = OwnRootCanvas(o)) {
        Frame f;
        f.size = c->Size();
        if (rt) f.pivot = rt->pivot;
        f.origin = Mul(f.size, f.pivot);
        return f;
    }
    Frame parent;
    parent.size = {0, 0};
    if (o.Parent()) parent = FrameOf(*o.Parent());
    Vector3 local3 = o.transform().LocalPosition();
    Vector2 local{local3.x, local3.y};
    Frame f;
    if (rt) {
        // Anchors, pivot or the parent's size may have changed since the last sync, so the local
        // position is read again after this one.
        rt->SyncLocalPosition();
        local3 = rt->LocalPosition();
        local = {local3.x, local3.y};
        f.size = rt->Size();
        f.pivot = rt->pivot;
    }
    Vector3 s = o.transform().LocalScale();
    f.origin = parent.origin + Mul(parent.scale, local);
    f.scale = Mul(parent.scale, {s.x, s.y});
    return f;
}
}  // namespace

Vector2 RectTransform::AnchoredPosition() const {
    SyncLocalPosition();
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    // Takes in a pending move made through the plain transform first; otherwise the second sync
    // would find that move and overwrite p.
    SyncLocalPosition();
    anchoredPosition = p;
    SyncLocalPosition();
}

RectTransform::ParentSpace RectTransform::ParentLocalSpace() const {
    SceneObject* parent = sceneObject().Parent();
    // With no layout parent the size is zero, so the anchors fall together on the parent's origin.
    if (!parent) return {{0, 0}, {0.5f, 0.5f}};
    if (auto* prt = ComponentCast<RectTransform>(&parent->transform())) return {prt->Size(), prt->pivot};
    return {{0, 0}, {0.5f, 0.5f}};
}

Vector2 RectTransform::AnchorReference() const {
    ParentSpace p = ParentLocalSpace();
    Vector2 parentMin = Mul(-1.0f * p.pivot, p.size);
    Vector2 minPos = parentMin + Mul(p.size, anchorMin);
    Vector2 maxPos = parentMin + Mul(p.size, anchorMax);
    // A parent 200 wide with pivot 0.5 and anchors 0 to 1 spans -100 to 100; an own pivot of 0.25
    // puts the reference at -50.
    return Lerp(minPos, maxPos, pivot);
}

void RectTransform::SyncLocalPosition() const {
    if (OwnRootCanvas(sceneObject())) return;  // the canvas places itself on the screen
    Vector3 local = LocalPosition();
    Vector2 local2{local.x, local.y};
    Vector2 ref = AnchorReference();
    // The first time, a position given only through the plain transform counts.
    bool localMoved =
        synced_ ? !(local2 == lastLocal_) : (anchoredPosition == Vector2{} && !(local2 == Vector2{}));
    // Once synced, a moved transform wins over anchoredPosition, even if both changed. If only the
    // reference shifted, as when the parent is resized, anchoredPosition stays and the local
    // position follows.
    if (localMoved) const_cast<RectTransform*>(this)->anchoredPosition = local2 - ref;
    Vector2 want = ref + anchoredPosition;
    if (!(want == local2)) const_cast<RectTransform*>(this)->SetLocalPosition({want.x, want.y, local.z});
    lastLocal_ = want;
    synced_ = true;
}

Vector2 RectTransform::Size() const {
    if (Canvas* c = OwnRootCanvas(sceneObject())) return c->Size();
    ParentSpace p = ParentLocalSpace();
    return Mul(p.size, anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    // A parent 200 wide with anchors 0 to 1 and a wanted width of 150 gives sizeDelta.x -50. An
    // axis other than 0 means height.
    ParentSpace p = ParentLocalSpace();
    if (axis == 0)
        sizeDelta.x = size - p.size.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - p.size.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::SetSize(Vector2 size) {
    SyncLocalPosition();
    SetSizeWithCurrentAnchors(0, size.x);
    SetSizeWithCurrentAnchors(1, size.y);
    SyncLocalPosition();
}

Rect RectTransform::LocalRect() const {
    Vector2 s = Size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect RectTransform::CanvasRect() const {
    Frame f = FrameOf(sceneObject());
    Vector2 size = Mul(f.scale, f.size);
    Vector2 min = f.origin - Mul(size, f.pivot);
    // A negative scale mirrors the rectangle; it still covers the same ground.
    if (size.x < 0) {
        // Origin 200, width 100, pivot 0.5 and scale -1 give min 250 and width -100, turned here
        // into min 150 and width 100.
        min.x += size.x;
        size.x = -size.x;
    }
    if (size.y < 0) {
        min.y += size.y;
        size.y = -size.y;
    }
    return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::ScreenRect() const {
    Rect r = CanvasRect();
    Canvas* c = RootCanvas();
    float k = c ? c->ScaleFactor() : 1.0f;
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

Canvas* RectTransform::RootCanvas() const {
    for (const SceneObject* o = &sceneObject(); o; o = o->Parent())
        if (Canvas* c = OwnRootCanvas(*o)) return c;
    return nullptr;
}

}  // namespace engine

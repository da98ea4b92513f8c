/*
 * Flattens each canvas's hierarchy into draw items and works out how many screen pixels one canvas
 * unit covers. A single recursive walk hands alpha, pointer flags and the mask clip down from
 * parent to child. The draw list copies graphics out of that walk, and the event system's ray cast
 * uses the same one, so drawing and pressing agree on what lies on top. Root canvases are sorted
 * first and their items appended in that order, so later items cover earlier ones.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// With a 1080x1920 reference on a 1080x2400 screen the ratios are 1 and 1.25: Expand gives 1,
// Shrink 1.25, and an even blend the square root of 1.25, about 1.118.
float Canvas::ScaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0 ? constantScaleFactor : 1;
    float sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
    // A zero here would divide by zero or reach log2 as zero, and Size() divides by the result, so
    // 1 stands in.
    if (sw <= 0 || sh <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float byWidth = sw / referenceResolution.x, byHeight = sh / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink:
            return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms lets opposite ratios cancel: 2 and 0.5 at m = 0.5 give 1, where a plain
    // average would give 1.25.
    float logW = std::log2(byWidth), logH = std::log2(byHeight);
    return std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::Size() const {
    float k = ScaleFactor();
    return {static_cast<float>(Screen::Width()) / k, static_cast<float>(Screen::Height()) / k};
}

bool Canvas::IsRootCanvas() const {
    // The search starts at the parent, so the canvas does not find itself. It does not ask whether
    // the canvas above is enabled.
    for (const SceneObject* o = sceneObject().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Awake() {
    EnsureRectTransform(sceneObject());
}

namespace {
// The state comes by value, so what one branch changes never reaches its siblings. An inactive
// object ends the walk for its whole branch.
void WalkObject(const SceneObject& o, Canvas::WalkState state,
                const std::function<void(const Graphic&, const Canvas::WalkState&)>& visit) {
    if (!o.ActiveInHierarchy()) return;
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->Enabled()) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25, or 0.5 if the inner one ignores its
        // parents. Ignoring them does not lift a mask's clip.
        state.alpha = g->ignoreParentGroups ? g->alpha : state.alpha * g->alpha;
        state.blocksRaycasts =
            g->ignoreParentGroups ? g->blocksRaycasts : state.blocksRaycasts && g->blocksRaycasts;
        state.interactable = g->ignoreParentGroups ? g->interactable : state.interactable && g->interactable;
    }
    // The mask's clip goes into a separate copy, so it limits the children but not the graphics on
    // the mask's own object.
    Canvas::WalkState below = state;
    if (auto* m = o.GetComponent<Mask>(); m && m->Enabled()) {
        if (auto* rt = ComponentCast<RectTransform>(&o.transform())) {
            Rect r = rt->ScreenRect();
            if (below.clipped) {
                float x0 = std::max(r.XMin(), below.clip.XMin()), y0 = std::max(r.YMin(), below.clip.YMin());
                float x1 = std::min(r.XMax(), below.clip.XMax()), y1 = std::min(r.YMax(), below.clip.YMax());
                // Masks that do not overlap would give a negative size: spans 0..100 and 150..200
                // yield 100 - 150 = -50, which becomes an empty width of 0.
                r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
            below.clipped = true;
            below.clip = r;
        }
    }
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
        auto* g = ComponentCast<Graphic>(o.ComponentAt(i));
        if (g && g->Enabled()) visit(*g, state);
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) WalkObject(*o.Child(i), below, visit);
}
}  // namespace

void Canvas::Walk(const std::function<void(const Graphic&, const WalkState&)>& visit) const {
    // The state starts fresh at the canvas's own object, so groups on objects above it have no
    // effect.
    WalkObject(sceneObject(), WalkState{}, visit);
}

void Canvas::BuildDrawList(std::vector<UiDrawItem>& out) const {
    if (!IsActiveAndEnabled()) return;
    float k = ScaleFactor();
    int order = 0;
    Walk([&](const Graphic& g, const WalkState& s) {
        const SceneObject& o = g.sceneObject();
        // A hidden mask graphic is left out only here. The walk still clips its children and still
        // offers it to ray casts.
        if (auto* m = o.GetComponent<Mask>(); m && m->Enabled() && !m->showMaskGraphic) return;
        RectTransform* rt = g.rectTransform();
        if (!rt) return;
        UiDrawItem item;
        item.rect = rt->ScreenRect();
        item.color = g.color * g.Tint();
        item.color.a *= s.alpha;
        item.clipped = s.clipped;
        item.clipRect = s.clip;
        item.canvasSortingOrder = sortingOrder;
        // The number is taken before the kind is known, so a graphic of no listed kind leaves a
        // gap. It restarts at 0 for each canvas.
        item.order = order++;
        item.filledRect = item.rect;
        if (auto* img = ComponentCast<Image>(&g)) {
            item.kind = UiDrawItem::Kind::Image;
            item.sprite = img->sprite;
            item.shape = img->shape;
            item.cornerRadius = img->cornerRadius * k;
            item.type = img->type;
            item.fillMethod = img->fillMethod;
            item.fillOrigin = img->fillOrigin;
            item.fillAmount = img->type == ImageType::Filled ? img->FillAmount() : 1.0f;
            item.fillClockwise = img->fillClockwise;
            item.filledRect = img->FilledScreenRect();
        } else if (auto* t = ComponentCast<TextLabel>(&g)) {
            item.kind = UiDrawItem::Kind::Text;
            item.text = t->text;
            item.fontSize = t->fontSize * k;
            item.alignment = t->alignment;
            item.font = t->font;
        } else if (auto* q = ComponentCast<UiQuads>(&g)) {
            item.kind = UiDrawItem::Kind::Quads;
            item.sprite = q->sprite;
            const Vector2 origin = item.rect.Center();
            item.quads.reserve(q->quads.size());
            // Each quad is a copy, so the component keeps its canvas units. With k = 2 and an
            // origin of (100, 100), a centre of (10, 0) lands at (120, 100).
            for (UiQuad quad : q->quads) {
                quad.center = origin + quad.center * k;
                quad.size = quad.size * k;
                quad.color = item.color * quad.color;
                item.quads.push_back(quad);
            }
        } else {
            return;
        }
        out.push_back(std::move(item));
    });
}

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
    std::vector<Canvas*> out;
    Runtime* rt = Runtime::Current();
    if (!rt) return out;
    for (Canvas* c : rt->Tracked<Canvas>())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    // The sort must be stable: canvases with equal sortingOrder keep their tracked order, and with
    // it which one is on top.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::vector<UiDrawItem> Canvas::BuildAllDrawLists() {
    std::vector<UiDrawItem> out;
    for (Canvas* c : ActiveRootCanvases()) c->BuildDrawList(out);
    return out;
}

}  // namespace engine

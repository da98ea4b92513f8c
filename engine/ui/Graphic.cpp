/*
 * Works out a drawn element's final colour and whether a screen point hits it. Both are answered
 * by walking up the parent chain on each call, with nothing cached, so a changed group, mask or
 * parent counts at the next call.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& EnsureRectTransform(SceneObject& object) {
    if (auto* rt = ComponentCast<RectTransform>(&object.transform())) return *rt;
    return *object.AddComponent<RectTransform>();
}

void Graphic::Awake() {
    EnsureRectTransform(sceneObject());
}

RectTransform* Graphic::rectTransform() const {
    return ComponentCast<RectTransform>(&transform());
}

Canvas* Graphic::canvas() const {
    for (const SceneObject* o = &sceneObject(); o; o = o->Parent()) {
        auto* c = o->GetComponent<Canvas>();
        if (c && c->IsRootCanvas()) return c;
    }
    return nullptr;
}

// Groups at 0.5 here and 0.8 above give 0.4; with ignoreParentGroups set here the result stays
// 0.5. A disabled group neither fades nor stops the walk.
float Graphic::InheritedAlpha() const {
    float a = 1;
    for (const SceneObject* o = &sceneObject(); o; o = o->Parent()) {
        auto* g = o->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        a *= g->alpha;
        if (g->ignoreParentGroups) break;
    }
    return a;
}

Color Graphic::DrawColor() const {
    Color c = color * tint_;
    c.a *= InheritedAlpha();
    return c;
}

bool Graphic::ContainsScreenPoint(Vector2 p) const {
    if (!IsActiveAndEnabled()) return false;
    RectTransform* rt = rectTransform();
    if (!rt || !rt->ScreenRect().Contains(p)) return false;
    // Starts at the parent, so a mask on this same object does not clip its own graphic.
    for (const SceneObject* o = sceneObject().Parent(); o; o = o->Parent()) {
        auto* m = o->GetComponent<Mask>();
        if (!m || !m->Enabled()) continue;
        auto* mrt = ComponentCast<RectTransform>(&o->transform());
        if (mrt && !mrt->ScreenRect().Contains(p)) return false;
    }
    return true;
}

}  // namespace engine

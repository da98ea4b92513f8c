#include "level/LevelFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelControl.h"
#include "level/LiquidSplasher.h"
#include "ui/GamePlayView.h"

using engine::Bounds;
using engine::Quaternion;
using engine::Rect;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kExitSlack = 0.15f;   // metres the tube stays clear of a view's edge (its glass glints)
constexpr float kExitSearch = 200.0f;  // metres past its authored end at most

// An axis-aligned world box that starts empty.
struct Box {
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max()};
    Vector3 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
               -std::numeric_limits<float>::max()};

    bool Empty() const { return lo.x > hi.x; }
    void Add(Vector3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    void Add(const Box& b) {
        if (b.Empty()) return;
        Add(b.lo);
        Add(b.hi);
    }
    static Box Of(const Bounds& b) {
        Box box;
        box.Add(b.Min());
        box.Add(b.Max());
        return box;
    }
    Box Moved(Vector3 by) const { return Empty() ? *this : Box{lo + by, hi + by}; }
    // Only the part between x0 and x1 (empty if none).
    Box ClippedX(float x0, float x1) const {
        Box b = *this;
        b.lo.x = std::max(b.lo.x, x0);
        b.hi.x = std::min(b.hi.x, x1);
        return b;
    }
    Bounds ToBounds() const { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

bool Under(const SceneObject* o, const SceneObject& root) {
    for (; o; o = o->Parent())
        if (o == &root) return true;
    return false;
}

bool UnderACamera(const SceneObject* o) {
    for (; o; o = o->Parent())
        if (o->GetComponent<engine::Camera>() || o->GetComponent<engine::VirtualCamera>()) return true;
    return false;
}

// The box of a collider's rectangle in the world.
Box ColliderBox(const engine::BoxCollider& c) {
    const auto& m = c.transform().LocalToWorldMatrix();
    Box b;
    for (int i = 0; i < 4; ++i) {
        const float x = c.offset.x + (i & 1 ? 0.5f : -0.5f) * c.size.x;
        const float y = c.offset.y + (i & 2 ? 0.5f : -0.5f) * c.size.y;
        b.Add(m.MultiplyPoint({x, y, 0}));
    }
    return b;
}

// Everything the tube draws, in the tube's own axes around its position.
Box TubeLocalBox(const SceneObject& tube) {
    const engine::Matrix4x4 toLocal = tube.transform().WorldToLocalMatrix();
    Box local;
    for (const engine::Renderer* r : tube.GetComponentsInChildren<engine::Renderer>(true)) {
        const Box world = Box::Of(r->WorldBounds());
        if (world.Empty()) continue;
        for (int i = 0; i < 8; ++i)
            local.Add(toLocal.MultiplyPoint({i & 1 ? world.hi.x : world.lo.x, i & 2 ? world.hi.y : world.lo.y,
                                             i & 4 ? world.hi.z : world.lo.z}));
    }
    return local;
}

// The screen rectangle (pixels) of an object's layout rectangle and all those under it.
Box ScreenBox(const SceneObject* o) {
    Box b;
    if (!o) return b;
    std::vector<const SceneObject*> stack{o};
    while (!stack.empty()) {
        const SceneObject* cur = stack.back();
        stack.pop_back();
        if (auto* rt = engine::ComponentCast<engine::RectTransform>(&cur->transform())) {
            const Rect r = rt->ScreenRect();
            b.Add(Vector3{r.XMin(), r.YMin(), 0});
            b.Add(Vector3{r.XMax(), r.YMax(), 0});
        }
        for (std::size_t i = 0; i < cur->ChildCount(); ++i) stack.push_back(cur->Child(i));
    }
    return b;
}

const SceneObject* ObjectOf(const engine::Component* c) {
    return c ? &c->sceneObject() : nullptr;
}

// The viewport between the lowest of the bars at the top and the highest at the bottom.
Rect AreaBetween(std::initializer_list<const SceneObject*> top, std::initializer_list<const SceneObject*> bottom) {
    const float h = static_cast<float>(std::max(1, engine::Screen::Height()));
    float below = h, above = 0;
    for (const SceneObject* o : top)
        if (Box b = ScreenBox(o); !b.Empty()) below = std::min(below, b.lo.y);
    for (const SceneObject* o : bottom)
        if (Box b = ScreenBox(o); !b.Empty()) above = std::max(above, b.hi.y);
    // A HUD that leaves the level less than half of the screen's height is laid out for another
    // screen: the level takes the whole view rather than a sliver.
    if (below - above < h / 2) return {0, 0, 1, 1};
    return {0, above / h, 1, (below - above) / h};
}

}  // namespace

Rect LevelFraming::PouringArea(const GamePlayView* hud) {
    if (!hud) return {0, 0, 1, 1};
    return AreaBetween({hud->_stageRoot.Get(), ObjectOf(hud->_fillProgressBar.Get())}, {hud->_startHint.Get()});
}

Rect LevelFraming::TappingArea(const GamePlayView* hud) {
    if (!hud) return {0, 0, 1, 1};
    return AreaBetween({hud->_stageRoot.Get(), ObjectOf(hud->_fillProgressBar.Get()), hud->_tapMessage.Get(),
                        ObjectOf(hud->_tapProgressBar.Get())},
                       {});
}

void LevelFraming::Start() {
    const LevelControl* level = GetComponent<LevelControl>();
    if (!level) {
        engine::Log::Error("LevelFraming on '" + sceneObject().Name() + "': no LevelControl beside it to frame");
        return;
    }
    MeasureScene(*level);
    Frame(*level);
}

void LevelFraming::Update() {
    if (!measured_) return;
    if (const LevelControl* level = GetComponent<LevelControl>()) Frame(*level);
}

void LevelFraming::MeasureScene(const LevelControl& level) {
    const TubeBehavior* tubeBehaviour = level.recipient.Get();
    const CupBehavior* cupBehaviour = level.CupBehavior.Get();
    if (!tubeBehaviour || !cupBehaviour) return;  // the level itself says what is missing
    const SceneObject& tube = tubeBehaviour->sceneObject();
    const SceneObject& cup = cupBehaviour->sceneObject();

    // The tube where it pours, turned any way: the circle of its farthest corner. It slides in and
    // out from beyond the screen's edge; the design's width, kept on every screen, shows that way
    // as authored.
    Box pouring;
    const Box local = TubeLocalBox(tube);
    if (!local.Empty()) {
        float reach = 0;
        for (int i = 0; i < 4; ++i)
            reach = std::max(reach, std::hypot(i & 1 ? local.hi.x : local.lo.x, i & 2 ? local.hi.y : local.lo.y));
        tubeReach_ = std::hypot(reach, std::max(std::fabs(local.lo.z), std::fabs(local.hi.z)));
        const Box turning{{-reach, -reach, local.lo.z}, {reach, reach, local.hi.z}};
        if (const engine::Transform* p = level.ActivePosition.Get()) pouring.Add(turning.Moved(p->Position()));
    }

    // What else the level shows and the liquid meets: its drawings and its splash surfaces. A
    // surface running off both sides of the screen (a floor) counts across the rest only; a
    // drawing that does (the floor's look) does not count.
    struct Item {
        Box box;
        bool surface;
    };
    Box cupBox;
    std::vector<Item> items;
    for (SceneObject* root : sceneObject().GetScene()->Roots()) {
        for (const engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(true)) {
            const SceneObject* o = &r->sceneObject();
            if (Under(o, tube) || UnderACamera(o)) continue;
            const Box b = Box::Of(r->WorldBounds());
            if (b.Empty()) continue;
            if (Under(o, cup)) cupBox.Add(b);
            items.push_back({b, false});
        }
        for (const LiquidSplasher* s : root->GetComponentsInChildren<LiquidSplasher>(true))
            if (const auto* c = s->GetComponent<engine::BoxCollider>()) items.push_back({ColliderBox(*c), true});
    }
    Box core = pouring;
    core.Add(cupBox);
    if (core.Empty()) return;
    auto spans = [&core](const Box& b) { return b.lo.x < core.lo.x && b.hi.x > core.hi.x; };
    Box whole = core;
    for (const Item& item : items)
        if (!spans(item.box)) whole.Add(item.box);
    const Box reach = whole;
    for (const Item& item : items)
        if (item.surface && spans(item.box)) whole.Add(item.box.ClippedX(reach.lo.x, reach.hi.x));

    // The cup with its stand: what lies within half a cup's width of it.
    Box near = cupBox;
    if (!cupBox.Empty()) {
        const float side = (cupBox.hi.x - cupBox.lo.x) / 2;
        for (const Item& item : items) {
            if (!item.surface && spans(item.box)) continue;
            const Box clipped = item.box.ClippedX(cupBox.lo.x - side, cupBox.hi.x + side);
            if (!clipped.Empty()) near.Add(clipped);
        }
    }
    if (whole.Empty() || near.Empty()) return;
    pour_ = whole.ToBounds();
    cup_ = near.ToBounds();
    measured_ = true;
}

void LevelFraming::Frame(const LevelControl& level) const {
    if (!measured_) return;
    const GamePlayView* hud = level._gamePlayView.Get();
    if (engine::VirtualCamera* pourCamera = level.firstCamera.Get())
        pourCamera->SetFraming({{{pour_, PouringArea(hud)}}, kMargin, kDesignAspect});
    const Rect tapping = TappingArea(hud);
    for (engine::VirtualCamera* camera : {level.secondCamera.Get(), level.thirdCamera.Get()})
        if (camera) camera->SetFraming({{{cup_, tapping}}, kMargin, kDesignAspect});
}

Vector3 LevelFraming::TubeExit(const LevelControl& level, Vector3 from, Vector3 towards) const {
    const engine::Camera* camera = level.mainCamera.Get();
    if (!measured_ || !camera) return towards;
    // Every view as a rectangle across the first one's axes: a blend between two views stays
    // inside the box of both (the views share their direction).
    std::optional<Quaternion> axes;
    Box views;
    for (const engine::VirtualCamera* v : {level.firstCamera.Get(), level.secondCamera.Get(), level.thirdCamera.Get()}) {
        if (!v) continue;
        const engine::CameraLens lens = v->LensFor(camera);
        if (!axes) axes = lens.rotation;
        const Quaternion toView = axes->Inverse();
        const float h = lens.orthographicSize, w = h * camera->Aspect();
        for (int i = 0; i < 4; ++i) {
            const Vector3 corner = lens.position + lens.rotation * Vector3{i & 1 ? w : -w, i & 2 ? h : -h, 0};
            views.Add(toView * corner);
        }
    }
    if (views.Empty()) return towards;
    const Quaternion toView = axes->Inverse();
    const float reach = tubeReach_ + kExitSlack;
    auto out = [&](Vector3 at) {
        const Vector3 v = toView * at;
        return v.x + reach < views.lo.x || v.x - reach > views.hi.x || v.y + reach < views.lo.y ||
               v.y - reach > views.hi.y;
    };
    const Vector3 way = towards - from;
    const float length = way.Magnitude();
    if (out(towards) || !(length > 0)) return towards;
    // Along a line a view's box is left once and for all: step out until it is, then halve back.
    const Vector3 dir = way / length;
    float inside = length, outside = length;
    for (float step = std::max(reach, 0.5f); !out(from + dir * outside);) {
        inside = outside;
        outside += step;
        if (outside > length + kExitSearch) return from + dir * outside;  // a view without end: go far
    }
    for (int i = 0; i < 24; ++i) {
        const float mid = (inside + outside) / 2;
        (out(from + dir * mid) ? outside : inside) = mid;
    }
    return from + dir * outside;
}

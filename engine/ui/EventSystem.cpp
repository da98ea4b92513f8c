/*
 * Turns a frame's touches, mouse buttons and submit requests into handler calls on UI objects. A
 * press casts a ray through the canvases, climbs from the topmost hit to the nearest handlers and
 * stores what it found under the pointer's id. The release takes that entry out again and compares
 * it with what now lies under the pointer to decide on a click. Selection and hover are kept
 * beside this and refresh button looks when they change. Handlers may hide or destroy objects, so
 * what must outlast a call is held in a Ref and looked up again.
 */
#include "engine/ui/EventSystem.h"

#include <unordered_set>

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

EventSystem* EventSystem::Find() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->Module<EventSystem>() : nullptr;
}

// Canvases and their graphics are both visited back to front, so reversing the collected hits puts
// the topmost first across all canvases. Hits are tested against the clip handed down by masks as
// well as the graphic itself.
std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) const {
    std::vector<RaycastResult> hits;
    for (Canvas* c : Canvas::ActiveRootCanvases()) {
        int depth = 0;
        c->Walk([&](const Graphic& g, const Canvas::WalkState& s) {
            // Graphics that are skipped below are counted too, so depth is the position in the
            // canvas's whole walk and not among the hits.
            int d = depth++;
            if (!g.raycastTarget || !s.blocksRaycasts) return;
            if (s.clipped && !s.clip.Contains(p)) return;
            if (!g.ContainsScreenPoint(p)) return;
            RaycastResult r;
            r.gameObject = &g.sceneObject();
            r.graphic = const_cast<Graphic*>(&g);
            r.screenPosition = p;
            r.sortingOrder = c->sortingOrder;
            r.depth = d;
            hits.push_back(r);
        });
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

int EventSystem::UiLayer() const {
    // The lookup runs on the first question only and its answer is kept. A layer set through
    // SetUiLayer before that takes its place.
    if (uiLayer_ == kUnresolved) {
        int named = Layers::NameToLayer(kUiLayerName);
        uiLayer_ = named >= 0 ? named : 5;
    }
    return uiLayer_;
}

bool EventSystem::IsPointerOverGameObject() const {
    // While fingers touch, the first one in the list is asked about and the mouse position is not
    // used.
    if (Input::TouchCount() > 0) return IsPointerOverGameObject(Input::GetTouch(0).fingerId);
    return IsPointerOverGameObject(-1);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    Vector2 p;
    if (pointerId < 0) {
        p = Input::MousePosition();
    } else {
        bool found = false;
        for (int i = 0; i < Input::TouchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            if (t.fingerId == pointerId) {
                p = t.position;
                found = true;
                break;
            }
        }
        // A finger that is not among the current touches is over nothing. Without this the default
        // position would be tested.
        if (!found) return false;
    }
    // Any hit on the layer counts, even one covered by an element on another layer.
    for (const auto& hit : RaycastAll(p))
        if (hit.gameObject && hit.gameObject->Layer() == UiLayer()) return true;
    return false;
}

namespace {
// Finds the nearest active handler at or above the start, taking the first in component order on
// each object. This is how a press on a button's label reaches the button. The object and handler
// returned are both set or both null.
template <typename Handler>
std::pair<SceneObject*, Handler*> FindHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->Parent()) {
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            Component* c = o->ComponentAt(i);
            auto* h = ComponentCast<Handler>(c);
            if (h && c->IsActiveAndEnabled()) return {o, h};
        }
    }
    return {nullptr, nullptr};
}

template <typename Handler>
Component* AsComponent(Handler* h) {
    // The handler interface and Component are separate bases of one object, so only a dynamic cast
    // can get from one to the other.
    return dynamic_cast<Component*>(h);
}

// Every live button on the object takes presses now (see Button::TakesPresses).
bool TakesPresses(const SceneObject* object) {
    // With no object there is nothing to refuse the press, so it counts as accepted.
    if (!object) return true;
    for (const Button* b : object->GetComponents<Button>())
        if (b->IsActiveAndEnabled() && !b->TakesPresses()) return false;
    return true;
}
}  // namespace

void EventSystem::SetSelectedGameObject(SceneObject* object) {
    if (selected_.Get() == object) return;
    // The field changes before either look is refreshed, so code that asks for the selection
    // meanwhile gets the new one.
    Ref<SceneObject> old = selected_;
    selected_ = object;
    RefreshLook(old.Get());
    RefreshLook(object);
}

void EventSystem::RefreshLook(SceneObject* object) {
    if (!object) return;
    for (auto* b : object->GetComponents<Button>()) b->ApplyLook();
}

// The result is only compared for equality, so unsigned wraparound does not matter. Weighting the
// width tells a rotated screen apart: 1080x1920 adds 70848840 and 1920x1080 adds 125951160.
std::uint64_t EventSystem::UiRevision(Runtime& rt) const {
    std::uint64_t r = rt.Registry().Revision<Graphic>() * 1000003u + rt.Registry().Revision<Canvas>();
    r = r * 31u + static_cast<std::uint64_t>(Screen::Width()) * 65599u +
        static_cast<std::uint64_t>(Screen::Height());
    for (Graphic* g : rt.Tracked<Graphic>()) r += g->transform().ChangeStamp();
    return r;
}

void EventSystem::UpdateHover(Runtime& rt, bool touching, Vector2 mousePosition) {
    // The new key is always marked valid, so once a press, release or submit has cleared
    // lastHover_.valid the two cannot match and the ray cast runs again.
    const HoverKey key{true, touching, mousePosition, UiRevision(rt)};
    if (key == lastHover_) return;
    lastHover_ = key;
    SceneObject* now = nullptr;
    // While fingers touch, the target stays null, which clears an earlier hover.
    if (!touching) {
        auto hits = RaycastAll(mousePosition);
        if (!hits.empty()) now = FindHandler<Button>(hits.front().gameObject.Get()).first;
    }
    if (now == hovered_.Get()) return;
    Ref<SceneObject> old = hovered_;
    hovered_ = now;
    RefreshLook(old.Get());
    RefreshLook(now);
}

bool EventSystem::IsPointerPressed(int pointerId) const {
    return pointers_.count(pointerId) > 0;
}

SceneObject* EventSystem::PressedObject(int pointerId) const {
    // A pointer that is held again in the frame it was released reports the new press, because
    // held pointers are looked up first.
    if (auto it = pointers_.find(pointerId); it != pointers_.end()) return it->second.raw.Get();
    // A press and its release in one frame: the frame's readers still see where it was.
    auto it = releasedThisFrame_.find(pointerId);
    return it != releasedThisFrame_.end() ? it->second.Get() : nullptr;
}

void EventSystem::Press(Runtime& rt, int pointerId, Vector2 position) {
    lastHover_.valid = false;  // handlers may change what is under the pointer
    PointerEventData ev;
    ev.pointerId = pointerId;
    ev.position = ev.pressPosition = position;
    auto hits = RaycastAll(position);
    SceneObject* over = hits.empty() ? nullptr : hits.front().gameObject.Get();
    if (!hits.empty()) ev.pointerCurrentRaycast = hits.front();
    ev.rawPointerPress = over;
    ev.eligibleForClick = true;

    // Pressing somewhere else drops the selection; a button selects itself when pressed.
    auto [selectObject, selectable] = FindHandler<Button>(over);
    (void)selectable;
    // The comparison is made on the button found by climbing, so pressing a child of the selected
    // button keeps the selection.
    if (selectObject != selected_.Get()) SetSelectedGameObject(nullptr);

    // The two searches can end on different objects, for example a click handler on a child and a
    // press handler on its parent. The press handler's object then counts as pressed, while the
    // click keeps its own target.
    auto [downObject, down] = FindHandler<IPointerDownHandler>(over);
    auto [clickObject, click] = FindHandler<IPointerClickHandler>(over);
    (void)click;
    SceneObject* pressed = downObject ? downObject : clickObject;
    if (!TakesPresses(pressed)) {
        // It was not there when the press began: the press reaches nothing, nor does its release.
        pressed = nullptr;
        down = nullptr;
        clickObject = nullptr;
    }
    ev.pointerPress = pressed;
    // The entry is stored before the handler runs, so a handler that asks about this pointer finds
    // it held. raw is kept even for a refused press, so PressedObject still reports what was under
    // it.
    PointerState& st = pointers_[pointerId];
    st.press = pressed;
    st.click = clickObject;
    st.raw = over;
    st.pressPosition = position;
    st.eligibleForClick = true;
    // Captured by copy: clang 14 cannot capture structured bindings.
    if (down) rt.Guard(AsComponent(down), "OnPointerDown", [&ev, handler = down] { handler->OnPointerDown(ev); });
}

void EventSystem::Release(Runtime& rt, int pointerId, Vector2 position, bool allowClick) {
    lastHover_.valid = false;
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // The entry is copied and erased before any handler runs. During OnPointerUp the pointer
    // therefore no longer counts as pressed, though PressedObject still answers from
    // releasedThisFrame_.
    PointerState st = it->second;
    pointers_.erase(it);
    releasedThisFrame_[pointerId] = st.raw;

    PointerEventData ev;
    ev.pointerId = pointerId;
    ev.position = position;
    ev.pressPosition = st.pressPosition;
    ev.pointerPress = st.press;
    ev.rawPointerPress = st.raw;
    ev.eligibleForClick = st.eligibleForClick;
    auto hits = RaycastAll(position);
    SceneObject* over = hits.empty() ? nullptr : hits.front().gameObject.Get();
    if (!hits.empty()) ev.pointerCurrentRaycast = hits.front();

    if (SceneObject* pressed = st.press.Get()) {
        // Only the pressed object itself hears the release, and only while it is live.
        for (std::size_t i = 0; i < pressed->ComponentCount(); ++i) {
            Component* c = pressed->ComponentAt(i);
            auto* up = ComponentCast<IPointerUpHandler>(c);
            if (up && c->IsActiveAndEnabled()) rt.Guard(c, "OnPointerUp", [&] { up->OnPointerUp(ev); });
        }
    }
    auto [upClickObject, upClick] = FindHandler<IPointerClickHandler>(over);
    // The click needs the same handler object at both ends. Pressing one button and releasing over
    // another gives none, while moving from a button's label to its icon still clicks, since both
    // climb to the button.
    if (allowClick && st.eligibleForClick && upClick && st.click && st.click.Get() == upClickObject)
        rt.Guard(AsComponent(upClick), "OnPointerClick",
                 [&ev, handler = upClick] { handler->OnPointerClick(ev); });
}

Button* EventSystem::FocusedButton(Runtime& rt) const {
    auto usable = [](const Button* b) { return b && b->IsActiveAndEnabled() && b->IsInteractable(); };
    if (SceneObject* selected = selected_.Get())
        for (Button* b : selected->GetComponents<Button>())
            if (usable(b)) return b;
    // The loop does not stop at the first match: the last usable button in tracked order wins.
    Button* newest = nullptr;
    for (Button* b : rt.Tracked<Button>())
        if (usable(b)) newest = b;
    return newest;
}

// Plays press, release and click in one go, without an entry in pointers_, so IsPointerPressed
// stays false for the submit id. The event is placed at the centre of the button's rectangle.
void EventSystem::SubmitTo(Runtime& rt, Button& button) {
    lastHover_.valid = false;
    SceneObject& object = button.sceneObject();
    if (!TakesPresses(&object)) return;  // a key press is no way past the guard either
    PointerEventData ev;
    ev.pointerId = kSubmitPointerId;
    if (auto* rect = dynamic_cast<RectTransform*>(&object.transform())) ev.position = rect->ScreenRect().Center();
    ev.pressPosition = ev.position;
    ev.pointerPress = ev.rawPointerPress = &object;
    ev.eligibleForClick = true;
    Ref<SceneObject> target = &object;
    auto [downObject, down] = FindHandler<IPointerDownHandler>(&object);
    (void)downObject;
    if (down) rt.Guard(AsComponent(down), "OnPointerDown", [&ev, handler = down] { handler->OnPointerDown(ev); });
    // The press may have hidden or destroyed the button (the start button hides itself).
    SceneObject* still = target.Get();
    if (!still) return;
    for (std::size_t i = 0; i < still->ComponentCount(); ++i) {
        Component* c = still->ComponentAt(i);
        auto* up = ComponentCast<IPointerUpHandler>(c);
        if (up && c->IsActiveAndEnabled()) rt.Guard(c, "OnPointerUp", [&] { up->OnPointerUp(ev); });
    }
    // The release handlers may have destroyed the object too, so it is looked up again before the
    // click.
    if (!target.Get()) return;
    auto [clickObject, click] = FindHandler<IPointerClickHandler>(target.Get());
    // If the press switched off the button's own click handler, the search climbs on to a parent.
    // Comparing the objects keeps the click from landing there.
    if (click && clickObject == target.Get())
        rt.Guard(AsComponent(click), "OnPointerClick", [&ev, handler = click] { handler->OnPointerClick(ev); });
}

void EventSystem::Run(Runtime& rt) {
    releasedThisFrame_.clear();
    const bool submit = submitRequested_;
    // The request is dropped before the checks below, so one made while routing is disabled does
    // not fire later.
    submitRequested_ = false;
    InputModule* input = Input::Find();
    if (!enabled || !input) return;
    if (submit)
        if (Button* focused = FocusedButton(rt)) SubmitTo(rt, *focused);
    const auto& state = input->State();
    bool touching = !state.touches.empty();
    for (const Touch& t : state.touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                Press(rt, t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
                // A tap that began and ended between two frames is seen only as ended.
                if (!pointers_.count(t.fingerId)) Press(rt, t.fingerId, t.position);
                Release(rt, t.fingerId, t.position, true);
                break;
            case TouchPhase::Canceled:
                Release(rt, t.fingerId, t.position, false);
                break;
            // Moving or resting fingers need no work, since the release brings its own position.
            default:
                break;
        }
    }
    // Fingers that vanished without an end (a runtime reset) release without a click. Looked up
    // in a set: a frame may hold many thousands of touches, and each pointer against each touch
    // would take seconds.
    std::unordered_set<int> live;
    live.reserve(state.touches.size());
    for (const Touch& t : state.touches) live.insert(t.fingerId);
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const int id = it->first;
        // Release erases this entry from the map, so the iterator has to step past it first.
        ++it;
        // Negative ids such as the mouse's -1 are never in the touch list and must not be released
        // here.
        if (id >= 0 && !live.count(id)) Release(rt, id, {}, false);
    }
    // Hover is settled before the mouse buttons, so their handlers already see the button under
    // the current position.
    UpdateHover(rt, touching, state.mousePosition);
    if (touching) return;
    // Down comes before up, so a press and release within one frame still find each other and can
    // click.
    if (state.mouseDown[0]) Press(rt, -1, state.mousePosition);
    if (state.mouseUp[0]) Release(rt, -1, state.mousePosition, true);
}

}  // namespace engine

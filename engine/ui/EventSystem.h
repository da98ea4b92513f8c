#pragma once
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/RuntimeModule.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Button;
class Canvas;
class Component;
class SceneObject;

// Routes pointer input to the UI, once per frame after the Update pass. A press (mouse button 0,
// or a touch that began) goes to the topmost element under it that takes presses; the release goes
// to the element that got the press, and the click follows only if the release is over that same
// element. While fingers touch the screen the mouse is ignored, so that a platform that also
// reports touches as mouse clicks does not press twice.
class EventSystem : public RuntimeModule {
public:
    static constexpr Phase kPhase = Phase::PointerRouting;
    static constexpr std::string_view kUiLayerName = "UI";

    // The current runtime's event system, if one is installed.
    static EventSystem* Find();

    bool enabled = true;

    void Run(Runtime& runtime) override;

    // Every raycast-target graphic under the screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
    // Whether the mouse (or, while fingers touch, the first finger) is over an element on the
    // layer "UI".
    bool IsPointerOverGameObject() const;
    // The same for one pointer: -1 the mouse, otherwise a finger id.
    bool IsPointerOverGameObject(int pointerId) const;
    // Layer index that counts as UI: the layer named "UI" in the project's layers, 5 if none is.
    int UiLayer() const;
    void SetUiLayer(int layer) { uiLayer_ = layer; }

    SceneObject* CurrentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(SceneObject* object);

    // The button under the mouse, while no finger touches the screen. Looked for again when the
    // mouse moved, a press or release happened, or the UI changed (see UiRevision); a change of
    // public fields alone (raycastTarget, a canvas group's blocksRaycasts) waits for one of those.
    SceneObject* HoveredGameObject() const { return hovered_.Get(); }

    // Whether a pointer is held down on something right now.
    bool IsPointerPressed(int pointerId) const;
    // What the pointer's press landed on (the topmost element under it, whether or not that took
    // the press): while it is held, and in the frame it ends. nullptr for none or nothing there.
    SceneObject* PressedObject(int pointerId) const;

    // The pointer id of presses that come from the keyboard or a game controller.
    static constexpr int kSubmitPointerId = -2;
    // The button a key or controller press goes to: the selected one while it can be pressed,
    // otherwise the one shown most recently that can (a new screen takes the focus).
    Button* FocusedButton(Runtime& runtime) const;
    // At the next routing, the focused button gets a press, its release and its click, as a tap
    // on it would give. Several requests before that routing are one press.
    void Submit() { submitRequested_ = true; }

private:
    struct PointerState {
        Ref<SceneObject> press;
        Ref<SceneObject> click;
        Ref<SceneObject> raw;
        Vector2 pressPosition;
        bool eligibleForClick = false;
    };
    void Press(Runtime& rt, int pointerId, Vector2 position);
    void Release(Runtime& rt, int pointerId, Vector2 position, bool allowClick);
    void SubmitTo(Runtime& rt, Button& button);
    void RefreshLook(SceneObject* object);
    void UpdateHover(Runtime& rt, bool touching, Vector2 mousePosition);
    // Changes when what the hover ray cast could hit may have: graphics or canvases switched on or
    // off, a graphic's placement (its transform's stamp), the screen's size.
    std::uint64_t UiRevision(Runtime& rt) const;

    std::map<int, PointerState> pointers_;
    std::map<int, Ref<SceneObject>> releasedThisFrame_;
    bool submitRequested_ = false;
    Ref<SceneObject> selected_;
    Ref<SceneObject> hovered_;
    // What the last hover ray cast saw; it runs again only once the pointer or the UI moved.
    struct HoverKey {
        bool valid = false;
        bool touching = false;
        Vector2 position;
        std::uint64_t revision = 0;
        bool operator==(const HoverKey&) const = default;
    } lastHover_;
    mutable int uiLayer_ = kUnresolved;
    static constexpr int kUnresolved = -2;
};

}  // namespace engine

#pragma once
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/RuntimeModule.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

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

    // The button under the mouse, while no finger touches the screen.
    SceneObject* HoveredGameObject() const { return hovered_.Get(); }

    // Whether a pointer is held down on something right now.
    bool IsPointerPressed(int pointerId) const;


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
    void RefreshLook(SceneObject* object);
    void UpdateHover(bool touching, Vector2 mousePosition);

    std::map<int, PointerState> pointers_;
    Ref<SceneObject> selected_;
    Ref<SceneObject> hovered_;
    mutable int uiLayer_ = kUnresolved;
    static constexpr int kUnresolved = -2;
};

}  // namespace engine

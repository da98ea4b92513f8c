#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"

namespace engine {

class SceneObject;
class Graphic;

struct RaycastResult {
    Ref<SceneObject> gameObject;  // the object of the graphic hit
    Ref<Graphic> graphic;
    Vector2 screenPosition;
    int sortingOrder = 0;  // of its canvas
    int depth = 0;         // drawing order inside its canvas; higher is nearer the viewer
};

struct PointerEventData {
    int pointerId = -1;  // -1 the mouse, otherwise the finger id
    int button = 0;
    Vector2 position;       // screen pixels
    Vector2 pressPosition;  // where the press began
    RaycastResult pointerCurrentRaycast;
    Ref<SceneObject> pointerPress;     // the object that received the press
    Ref<SceneObject> rawPointerPress;  // the object hit by the press
    bool eligibleForClick = false;
};

// Components that take pointer events implement these; the event goes to the first active,
// enabled handler found from the object hit upwards through its parents.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace engine

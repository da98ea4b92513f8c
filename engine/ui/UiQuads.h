#pragma once
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine {

// One picture of a UiQuads: its centre from the centre of the graphic's rectangle and its size,
// in canvas units, turned `degrees` anticlockwise about its centre, tinted by `color`.
struct UiQuad {
    Vector2 center;
    Vector2 size;
    float degrees = 0;
    Color color = Color::White();
};

// Many small turned pictures drawn in one go (confetti, sparks): the renderer draws the whole list
// in one call, each quad in its colour times the graphic's. Code sets the list each frame; the
// rectangle is only their origin. Takes no presses unless authored to.
class UiQuads : public Graphic {
public:
    UiQuads() { raycastTarget = false; }

    std::string sprite;  // resource name of the picture every quad shows; empty for plain quads
    std::vector<UiQuad> quads;
};

}  // namespace engine

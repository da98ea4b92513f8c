#pragma once
#include <cstddef>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"

namespace engine {

// Lines drawn for debugging (the toolkit's DrawLineTo, DrawArrowTo, DrawTrajectory): each is kept
// for its duration in game seconds, or only for the frame it was drawn in when that is 0 or less.
// The current runtime keeps them; the physics debug overlay shows them while it is on. Without a
// runtime a draw does nothing.
class DebugLines {
public:
    DebugLines() = delete;

    static void Draw(Vector3 from, Vector3 to, Color color, float duration);
    // The lines kept now; the ones whose time is up are dropped first.
    static std::vector<LineRenderer::Line> Kept();
    static std::size_t Count();
};

}  // namespace engine

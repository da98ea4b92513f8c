/*
 * Turns each line into one flat quad in the x-y plane and appends it to the shared sprite batch,
 * so many lines can go out in one draw. Bounds and quads both come straight from the world-space
 * end points.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FlatQuad.h"

namespace engine {

Material* LineRenderer::DefaultLineMaterial() {
    return Material::RunDefault<LineRenderer>("Sprite", kDefaultQueue);
}

Bounds LineRenderer::WorldBounds() const {
    if (lines.empty()) return {transform().Position(), {}};
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Line& l : lines)
        for (const Vector3& p : {l.from, l.to}) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    // The thickness spreads only in x and y. A line from (0,0,0) to (2,0,0) with width 0.5 gives
    // centre (1,0,0) and half size (1.25,0.25,0).
    const float r = width / 2;
    lo = lo - Vector3{r, r, 0};
    hi = hi + Vector3{r, r, 0};
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void LineRenderer::AppendBatch(std::vector<RenderVertex>& vertices, std::vector<std::uint32_t>& indices,
                               const Camera*) const {
    const float half = width / 2;
    for (const Line& l : lines) {
        // A thin quad along the line in the x-y plane.
        const float dx = l.to.x - l.from.x, dy = l.to.y - l.from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // The normal is scaled to half the width: (3,4) with half 0.5 gives (-0.4,0.3). Zero
        // length must not divide.
        const float nx = length > 0 ? -dy / length * half : 0, ny = length > 0 ? dx / length * half : half;
        const Vector3 corners[4] = {{l.from.x - nx, l.from.y - ny, l.from.z},
                                    {l.to.x - nx, l.to.y - ny, l.to.z},
                                    {l.to.x + nx, l.to.y + ny, l.to.z},
                                    {l.from.x + nx, l.from.y + ny, l.from.z}};
        AppendFlatQuad(vertices, indices, corners, l.color, SpriteShape::Square);
    }
}

}  // namespace engine

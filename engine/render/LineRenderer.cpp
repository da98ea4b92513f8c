#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteRenderer.h"

namespace engine {

Material* LineRenderer::DefaultLineMaterial() {
    static std::shared_ptr<Material> m;
    if (!m || !m->GetShader()) {
        m = Material::Create("Sprite");
        m->SetRenderQueue(kDefaultQueue);
    }
    return m.get();
}

Bounds LineRenderer::WorldBounds() const {
    if (lines.empty()) return {transform().Position(), {}};
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Line& l : lines)
        for (const Vector3& p : {l.from, l.to}) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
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
        const float nx = length > 0 ? -dy / length * half : 0, ny = length > 0 ? dx / length * half : half;
        const Vector3 corners[4] = {{l.from.x - nx, l.from.y - ny, l.from.z},
                                    {l.to.x - nx, l.to.y - ny, l.to.z},
                                    {l.to.x + nx, l.to.y + ny, l.to.z},
                                    {l.from.x + nx, l.from.y + ny, l.from.z}};
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (int i = 0; i < 4; ++i) {
            RenderVertex v{};
            v.position[0] = corners[i].x;
            v.position[1] = corners[i].y;
            v.position[2] = corners[i].z;
            v.uv[0] = i == 1 || i == 2 ? 1.0f : 0.0f;
            v.uv[1] = i >= 2 ? 1.0f : 0.0f;
            v.color[0] = l.color.r;
            v.color[1] = l.color.g;
            v.color[2] = l.color.b;
            v.color[3] = l.color.a;
            v.extra[0] = static_cast<float>(static_cast<int>(SpriteShape::Square));
            v.extra[2] = 1;
            vertices.push_back(v);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

}  // namespace engine

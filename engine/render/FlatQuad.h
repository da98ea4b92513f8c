#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

// One quad of a sprite batch in a single colour and shape, its corners given counter-clockwise
// from the bottom left (uv 0,0 .. 1,1), drawn with square proportions.
inline void AppendFlatQuad(std::vector<RenderVertex>& vertices, std::vector<std::uint32_t>& indices,
                           const Vector3 (&corners)[4], const Color& color, SpriteShape shape) {
    static constexpr float kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) {
        RenderVertex v{};
        v.position[0] = corners[i].x;
        v.position[1] = corners[i].y;
        v.position[2] = corners[i].z;
        v.uv[0] = kUv[i][0];
        v.uv[1] = kUv[i][1];
        v.color[0] = color.r;
        v.color[1] = color.g;
        v.color[2] = color.b;
        v.color[3] = color.a;
        v.extra[0] = static_cast<float>(static_cast<int>(shape));
        v.extra[2] = 1;
        vertices.push_back(v);
    }
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace engine

/*
 * Packs a mesh's separate arrays into interleaved vertices for the GPU and builds simple shapes.
 * Draw uploads lazily, when the mesh is marked dirty or its buffers are not live, and then draws
 * the index list. The shape builders only fill the arrays, so they work without a graphics device.
 * Primitive hands out one shared mesh for each known name.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

Mesh::~Mesh() = default;

// The vertex array sets the count. Shorter attribute arrays are filled up with uv (0,0), white and
// a normal along -z, so a mesh may leave them empty.
void Mesh::Upload() {
    std::vector<RenderVertex> v(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        RenderVertex& r = v[i];
        r.position[0] = vertices[i].x;
        r.position[1] = vertices[i].y;
        r.position[2] = vertices[i].z;
        Vector2 t = i < uv.size() ? uv[i] : Vector2{};
        r.uv[0] = t.x;
        r.uv[1] = t.y;
        Color c = i < colors.size() ? colors[i] : Color::White();
        r.color[0] = c.r;
        r.color[1] = c.g;
        r.color[2] = c.b;
        r.color[3] = c.a;
        Vector3 n = i < normals.size() ? normals[i] : Vector3{0, 0, -1};
        r.extra[0] = n.x;
        r.extra[1] = n.y;
        r.extra[2] = n.z;
        r.extra[3] = 0;
    }
    buffers_.Upload(v.data(), v.size(), indices.data(), indices.size(), BufferUsage::Dynamic);
    dirty_ = false;
}

void Mesh::Draw() {
    if (!GraphicsDevice::Available() || indices.empty()) return;
    // After the first draw, edits to the arrays need MarkDirty: the upload is skipped otherwise,
    // while the count below is read from the current index list.
    if (dirty_ || !buffers_.Live()) Upload();
    buffers_.Draw(indices.size());
}

std::shared_ptr<Mesh> Mesh::Quad(float w, float h) {
    auto m = std::make_shared<Mesh>();
    m->SetName("Quad");
    m->vertices = {{-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->normals.assign(4, {0, 0, -1});
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

std::shared_ptr<Mesh> Mesh::Disc(float radius, int segments) {
    auto m = std::make_shared<Mesh>();
    m->SetName("Disc");
    // Fewer than three segments enclose no area, so three is the least.
    segments = segments < 3 ? 3 : segments;
    m->vertices.push_back({0, 0, 0});
    m->uv.push_back({0.5f, 0.5f});
    // The rim's first point is repeated at its end, so triangle i can use i + 1 without wrapping.
    // Four segments give 1 + 5 vertices, and the last triangle is 0, 4, 5.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        m->vertices.push_back({radius * std::cos(a), radius * std::sin(a), 0});
        m->uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    m->normals.assign(m->vertices.size(), {0, 0, -1});
    for (int i = 1; i <= segments; ++i) {
        m->indices.push_back(0);
        m->indices.push_back(static_cast<std::uint32_t>(i));
        m->indices.push_back(static_cast<std::uint32_t>(i + 1));
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->SetName("Cylinder");
    segments = segments < 3 ? 3 : segments;
    // The seam is stored twice, with u = 0 and u = 1; sharing it would run the texture backwards
    // across the last segment. Each step adds a bottom vertex (even index) and a top one (odd).
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segments);
        float a = 2 * Mathf::PI * t;
        Vector3 n{std::cos(a), 0, std::sin(a)};
        for (int k = 0; k < 2; ++k) {
            m->vertices.push_back({radius * n.x, k ? height / 2 : -height / 2, radius * n.z});
            m->uv.push_back({t, static_cast<float>(k)});
            m->normals.push_back(n);
        }
    }
    for (int i = 0; i < segments; ++i) {
        // Segment i starts at vertex 2i: segment 1 uses 2, 4, 3 and 3, 4, 5.
        auto b = static_cast<std::uint32_t>(i * 2);
        m->indices.insert(m->indices.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
    }
    // Caps.
    for (int k = 0; k < 2; ++k) {
        float y = k ? height / 2 : -height / 2;
        // Caps have vertices of their own because their normals point along y, not outwards like
        // the side's. With 32 segments the side takes 66 vertices, so the bottom centre is 66 and
        // its first triangle 66, 67, 68.
        auto centre = static_cast<std::uint32_t>(m->vertices.size());
        m->vertices.push_back({0, y, 0});
        m->uv.push_back({0.5f, 0.5f});
        m->normals.push_back({0, k ? 1.0f : -1.0f, 0});
        for (int i = 0; i <= segments; ++i) {
            float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
            m->vertices.push_back({radius * std::cos(a), y, radius * std::sin(a)});
            m->uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
            m->normals.push_back({0, k ? 1.0f : -1.0f, 0});
        }
        for (int i = 0; i < segments; ++i) {
            auto a = centre + 1 + static_cast<std::uint32_t>(i);
            if (k)
                m->indices.insert(m->indices.end(), {centre, a + 1, a});
            else
                m->indices.insert(m->indices.end(), {centre, a, a + 1});
        }
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Box(Vector3 s) {
    auto m = std::make_shared<Mesh>();
    m->SetName("Box");
    const Vector3 h = s * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Two axes spanning the face.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        // The first axis is chosen never to be parallel to the normal, which would make this
        // product zero. For normal (1,0,0) the axes are (0,1,0) and (0,0,1).
        Vector3 v = Vector3::Cross(n, u);
        auto base = static_cast<std::uint32_t>(m->vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            Vector3 p = n + u * c[0] + v * c[1];
            // Each component of p is 1 or -1 before scaling. For size (2,4,6), p = (1,-1,-1)
            // becomes (1,-2,-3). Faces share no vertices, so each keeps a flat normal: 24 vertices
            // in all.
            m->vertices.push_back(Vector3::Scale(p, h));
            m->uv.push_back({(c[0] + 1) / 2, (c[1] + 1) / 2});
            m->normals.push_back(n);
        }
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Primitive(std::string_view name) {
    // Each shape is made on first request and kept until the program ends. Callers get the same
    // object, so changing it changes it for all of them.
    static std::shared_ptr<Mesh> quad, disc, cylinder, box;
    auto get = [](std::shared_ptr<Mesh>& slot, auto make) {
        if (!slot) slot = make();
        return slot;
    };
    if (name == "Quad") return get(quad, [] { return Quad(); });
    if (name == "Disc") return get(disc, [] { return Disc(); });
    if (name == "Cylinder") return get(cylinder, [] { return Cylinder(); });
    if (name == "Box") return get(box, [] { return Box(); });
    Log::Error("Unknown mesh primitive \"" + std::string(name) + "\" (Quad, Disc, Cylinder or Box)");
    return nullptr;
}

}  // namespace engine

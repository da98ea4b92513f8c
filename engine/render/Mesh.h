#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/VertexBuffers.h"

namespace engine {

// Up to four bones per vertex; weights sum to 1.
struct BoneWeight {
    std::array<int, 4> index{0, 0, 0, 0};
    std::array<float, 4> weight{1, 0, 0, 0};
};

// Triangles with positions, texture coordinates, colours and normals. Uploaded on first draw and
// again after any change (MarkDirty).
class Mesh : public Object {
public:
    ~Mesh() override;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<Vector3> normals;
    std::vector<std::uint32_t> indices;
    // For skinned meshes: one weight set per vertex, and the inverse bind pose of each bone.
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4x4> bindposes;

    void MarkDirty() { dirty_ = true; }
    // Draws the triangles with whatever program is current.
    void Draw();

    // Procedural shapes, centred on the origin, facing -z (toward the default camera).
    static std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
    static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 32);
    // Axis along y.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 32);
    static std::shared_ptr<Mesh> Box(Vector3 size = {1, 1, 1});
    // "Quad", "Disc", "Cylinder" or "Box" of unit size, shared; nullptr (logged) for other names.
    static std::shared_ptr<Mesh> Primitive(std::string_view name);

private:
    void Upload();
    VertexBuffers buffers_;
    bool dirty_ = true;
};

// Interleaved vertex layout shared by meshes and sprite batches (attribute locations 0..3).
struct RenderVertex {
    float position[3];
    float uv[2];
    float color[4];
    float extra[4];  // sprites: shape, corner radius, width / height, world height; meshes: normal
};

}  // namespace engine

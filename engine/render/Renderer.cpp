/*
 * Gives the renderers their materials, world bounds and geometry. A renderer draws with its
 * assigned material or else its kind's default, and GetMaterial swaps in a private clone when a
 * caller wants to change it. Geometry takes one of two paths: sprites and particles append
 * world-space vertices to a batch shared with other renderers, while meshes and skinned meshes
 * bind a shader and draw themselves. Bounds are worked out afresh on each call from the current
 * transform, particles or bones.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/FlatQuad.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Transforms all eight corners of a local box and encloses them, since after a rotation the two
// extreme corners no longer give the extremes. A square from -1 to 1 turned by 45 degrees about z
// gets extents of about 1.41 in x and y.
Bounds BoundsOf(const Matrix4x4& m, Vector3 lo, Vector3 hi) {
    // The limits start inverted, so the first corner replaces them.
    Vector3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks low or high on one axis: i = 5 (binary 101) gives hi.x, lo.y, hi.z.
        Vector3 p{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        Vector3 w = m.MultiplyPoint(p);
        mn = {std::min(mn.x, w.x), std::min(mn.y, w.y), std::min(mn.z, w.z)};
        mx = {std::max(mx.x, w.x), std::max(mx.y, w.y), std::max(mx.z, w.z)};
    }
    // Bounds holds a centre and half sizes: from 2 to 6 on an axis becomes centre 4, extent 2.
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

// Measures the vertices in local space and transforms only the resulting box. The result encloses
// the mesh but can be looser than a fit around the transformed vertices.
Bounds MeshBounds(const Mesh* mesh, const Matrix4x4& m) {
    // With no vertices the box is a point at the object's origin.
    if (!mesh || mesh->vertices.empty()) return {m.MultiplyPoint({}), {}};
    Vector3 lo = mesh->vertices[0], hi = lo;
    for (const auto& v : mesh->vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    return BoundsOf(m, lo, hi);
}
}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

// Takes a share in the material and keeps it alive for as long as it is assigned. instance_ is
// left alone, so a later GetMaterial sees a different material and clones it.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    owned_ = std::move(m);
    material = owned_.get();
}

void Renderer::SetSharedMaterial(Material* m) {
    // Gives up any share held through the other overload; from here the renderer does not keep its
    // material alive.
    owned_.reset();
    material = m;
}

Material* Renderer::GetMaterial() {
    Material* shared = material.Get();
    // The copy is reused only while it is still the assigned material. After another one has been
    // set, the next call clones that one instead. The null test keeps "no copy yet" from matching
    // "no material".
    if (instance_ && shared == instance_) return instance_;
    // The kind's default is cloned too, so a change made here does not reach other renderers
    // drawing with that default.
    Material* source = shared ? shared : DefaultMaterial();
    if (!source) return nullptr;
    auto copy = source->Clone();
    // The pointer is taken before the move, which leaves `copy` empty.
    instance_ = copy.get();
    SetSharedMaterial(std::move(copy));
    return instance_;
}

// Unlike GetMaterial this never clones, so asking for it leaves the renderer sharing its material.
Material* Renderer::EffectiveMaterial() const {
    Material* m = material.Get();
    return m ? m : DefaultMaterial();
}

int Renderer::RenderQueueValue() const {
    Material* m = EffectiveMaterial();
    return m ? m->RenderQueue() : RenderQueue::Geometry;
}

int Renderer::Layer() const {
    return sceneObject().Layer();
}

// Empty defaults for both drawing paths: a batched kind overrides AppendBatch, a kind that draws
// itself overrides DrawNow.
void Renderer::AppendBatch(std::vector<RenderVertex>&, std::vector<std::uint32_t>&, const Camera*) const {}
void Renderer::DrawNow(Shader&, int, const Material*) {}

// Sprites.

Material* SpriteRenderer::DefaultSpriteMaterial() {
    return Material::RunDefault<SpriteRenderer>("Sprite");
}

// A square needs no cutting keyword, so a square without a picture yields 0, and a circular
// picture yields PICTURE and CIRCLE together. The bits are looked up once and kept.
std::uint32_t SpriteRenderer::KeywordsFor(bool picture, SpriteShape shape) {
    static const std::uint32_t kPicture = Shader::KeywordBit("PICTURE");
    static const std::uint32_t kCircle = Shader::KeywordBit("CIRCLE");
    static const std::uint32_t kRounded = Shader::KeywordBit("ROUNDED");
    const std::uint32_t cut = shape == SpriteShape::Circle ? kCircle : shape == SpriteShape::RoundedSquare ? kRounded : 0;
    return (picture ? kPicture : 0) | cut;
}

bool SpriteRenderer::PaintsOpaque(const Material& drawnWith) const {
    // The sprite shader paints the vertex colour times _Color: a plain square of opaque colours.
    static const int kColor = Shader::PropertyToID("_Color");
    const Material* sprites = DefaultSpriteMaterial();
    // The answer holds only for the default sprite material's shader. Cut shapes leave pixels
    // uncovered and a picture may have see-through texels, so both rule it out. The two alphas are
    // multiplied, so each must be at least 1.
    return sprites && drawnWith.GetShader() == sprites->GetShader() && shape == SpriteShape::Square &&
           !GetTexture() && color.a >= 1 && Shader::ColorFor(&drawnWith, kColor).a >= 1;
}

Texture* SpriteRenderer::GetTexture() const {
    // A texture set directly wins over the authored sprite name.
    if (Texture* t = texture_.Get()) return t;
    return sprite.empty() ? nullptr : Texture::LoadSprite(sprite);
}

Bounds SpriteRenderer::WorldBounds() const {
    return BoundsOf(transform().LocalToWorldMatrix(), {-size.x / 2, -size.y / 2, 0},
                    {size.x / 2, size.y / 2, 0});
}

namespace {
// Cells along a side of `length` no larger than `cell`; one where there is no grid. Capped, so that
// a tiny cell on a huge sprite cannot flood the batch.
int GridCells(float length, float cell) {
    // Written as !(x > 0) so that NaN also ends up as one cell.
    if (!(cell > 0) || !(length > 0)) return 1;
    // Rounding up keeps cells within the limit: length 10 with cell 3 gives 4 cells of 2.5 each.
    return static_cast<int>(std::clamp(std::ceil(length / cell), 1.0f, 256.0f));
}
}  // namespace

void SpriteRenderer::AppendBatch(std::vector<RenderVertex>& vertices, std::vector<std::uint32_t>& indices,
                                 const Camera*) const {
    const Matrix4x4 m = transform().LocalToWorldMatrix();
    // Other sprites may already be in the batch, so this sprite's indices start from the current
    // vertex count.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // Corners stay round however the transform stretches the sprite: the aspect is the world one.
    const float sx = std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2]);
    // The first two matrix columns are the transformed x and y axes; their lengths are the world
    // scale.
    const float sy = std::sqrt(m.m[4] * m.m[4] + m.m[5] * m.m[5] + m.m[6] * m.m[6]);
    // A sprite of 2 by 1 stretched three times in x has aspect 6. Zero height falls back to 1 to
    // avoid dividing by zero.
    const float aspect = size.y * sy != 0 ? (size.x * sx) / (size.y * sy) : 1.0f;
    const int columns = GridCells(size.x, gridCell), rows = GridCells(size.y, gridCell);
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            RenderVertex v;
            const float u = static_cast<float>(i) / static_cast<float>(columns);
            const float t = static_cast<float>(j) / static_cast<float>(rows);
            // Inline affine transform: MultiplyPoint's divide is not needed for sprites.
            const float lx = (u - 0.5f) * size.x, ly = (t - 0.5f) * size.y;
            // Elements 12 to 14 are the translation. The z column is left out because a sprite's
            // local z is 0.
            v.position[0] = m.m[0] * lx + m.m[4] * ly + m.m[12];
            v.position[1] = m.m[1] * lx + m.m[5] * ly + m.m[13];
            v.position[2] = m.m[2] * lx + m.m[6] * ly + m.m[14];
            // Flipping mirrors only the texture coordinates, so positions and triangle winding
            // stay the same.
            v.uv[0] = flipX ? 1 - u : u;
            v.uv[1] = flipY ? 1 - t : t;
            v.color[0] = color.r;
            v.color[1] = color.g;
            v.color[2] = color.b;
            v.color[3] = color.a;
            v.extra[0] = static_cast<float>(static_cast<int>(shape));
            v.extra[1] = cornerRadius;
            v.extra[2] = aspect;
            v.extra[3] = size.y * sy;  // world height: shaders can draw shapes in metres
            vertices.push_back(v);
        }
    }
    // Each cell's two triangles share its diagonal from the lower left to the upper right.
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(rows); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(columns); ++i) {
            // With 2 columns the stride is 3, so the first cell of an empty batch has a = 0, b =
            // 1, c = 4, d = 3 and gives triangles 0 1 4 and 0 4 3.
            const std::uint32_t a = base + j * stride + i, b = a + 1, c = a + stride + 1, d = a + stride;
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
    }
}

// Particles.

Material* ParticleRenderer::DefaultParticleMaterial() {
    return Material::RunDefault<ParticleRenderer>("Sprite", kDefaultQueue);
}

std::uint32_t ParticleRenderer::ShaderKeywords() const {
    return SpriteRenderer::KeywordsFor(false, SpriteShape::Circle);
}

// Particle positions are used as world positions. Each is padded by its radius on all axes, which
// holds its disc whatever way the camera faces. With no particles the box is a point at the
// transform.
Bounds ParticleRenderer::WorldBounds() const {
    const ParticleEmitter* e = Emitter();
    if (!e || e->ParticleCount() == 0) return {transform().Position(), {}};
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Particle& p : e->Particles()) {
        const float r = p.size / 2;
        lo = {std::min(lo.x, p.position.x - r), std::min(lo.y, p.position.y - r),
              std::min(lo.z, p.position.z - r)};
        hi = {std::max(hi.x, p.position.x + r), std::max(hi.y, p.position.y + r),
              std::max(hi.z, p.position.z + r)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void ParticleRenderer::AppendBatch(std::vector<RenderVertex>& vertices, std::vector<std::uint32_t>& indices,
                                   const Camera* camera) const {
    const ParticleEmitter* e = Emitter();
    if (!camera || !e || e->ParticleCount() == 0) return;  // discs face a camera
    const Transform& eye = camera->transform();
    const Vector3 right = eye.Right(), up = eye.Up(), camPos = eye.Position(), fwd = eye.Forward();
    struct Item {
        const Particle* p;
        float depth;
    };
    std::vector<Item> order;
    order.reserve(e->ParticleCount());
    // Depth is the distance along the view direction, not the straight-line distance. The items
    // point into the emitter's own list, which must not change until the loop below ends.
    for (const Particle& p : e->Particles()) order.push_back({&p, Vector3::Dot(p.position - camPos, fwd)});
    // Farthest first, so that nearer discs blend over those behind: depths 2, 5, 3 are drawn as 5,
    // 3, 2. The stable sort keeps the emitter's order at equal depths, so ties do not swap between
    // frames.
    std::stable_sort(order.begin(), order.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    for (const Item& it : order) {
        const Particle& p = *it.p;
        const Vector3 r = right * (p.size / 2), u = up * (p.size / 2);
        // Built from the camera's right and up axes, so the quad lies parallel to the view plane;
        // the corners run lower left, lower right, upper right, upper left.
        const Vector3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
        AppendFlatQuad(vertices, indices, corners, p.color, SpriteShape::Circle);
    }
}

// Meshes.

Material* MeshRenderer::DefaultMeshMaterial() {
    return Material::RunDefault<MeshRenderer>("Unlit/Color");
}

Mesh* MeshRenderer::CurrentMesh() const {
    // A mesh set from code wins over the primitive's name; with neither, the result is null.
    if (mesh || primitive.empty()) return mesh.get();
    return Mesh::Primitive(primitive).get();  // shared and kept by Mesh::Primitive
}

Bounds MeshRenderer::WorldBounds() const {
    return MeshBounds(CurrentMesh(), transform().LocalToWorldMatrix());
}

void MeshRenderer::DrawNow(Shader& shader, int pass, const Material* material) {
    Mesh* m = CurrentMesh();
    if (!m) return;
    // Nothing is drawn when the shader pass cannot be bound.
    if (shader.Bind(pass, material, transform().LocalToWorldMatrix())) m->Draw();
}

// Skinned meshes.

std::shared_ptr<Mesh> SkinnedMeshRenderer::CurrentMesh() const {
    // Returned as a shared pointer, so callers hold the mesh while they read it.
    if (sharedMesh || primitive.empty()) return sharedMesh;
    return Mesh::Primitive(primitive);
}

Material* SkinnedMeshRenderer::DefaultMaterial() const {
    return MeshRenderer::DefaultMeshMaterial();
}

// Computes the deformed vertices on the CPU, in world space. Each vertex is the weighted sum of
// where its up to four bones would carry it.
std::vector<Vector3> SkinnedMeshRenderer::SkinnedVertices() const {
    std::vector<Vector3> out;
    const std::shared_ptr<Mesh> mesh = CurrentMesh();
    if (!mesh) return out;
    const Mesh& src = *mesh;
    const Matrix4x4 self = transform().LocalToWorldMatrix();
    std::vector<Matrix4x4> skin(bones.size());
    for (std::size_t b = 0; b < bones.size(); ++b) {
        Matrix4x4 bind = b < src.bindposes.size() ? src.bindposes[b] : Matrix4x4::Identity();
        // The bind pose takes a mesh vertex into the bone's space, and the bone's current matrix
        // takes it on to the world. A bind pose that is not there counts as identity, and an empty
        // bone slot follows the renderer's own transform.
        skin[b] = bones[b] ? bones[b]->LocalToWorldMatrix() * bind : self;
    }
    out.resize(src.vertices.size());
    // Without bones, or with weights that do not match the vertices one to one, the mesh is placed
    // rigidly by its own transform.
    const bool skinned = !bones.empty() && src.boneWeights.size() == src.vertices.size();
    for (std::size_t i = 0; i < src.vertices.size(); ++i) {
        if (!skinned) {
            out[i] = self.MultiplyPoint(src.vertices[i]);
            continue;
        }
        Vector3 p{};
        const BoneWeight& w = src.boneWeights[i];
        for (int k = 0; k < 4; ++k) {
            // Unused slots are skipped before their index is looked at.
            if (w.weight[static_cast<std::size_t>(k)] == 0) continue;
            auto bi = static_cast<std::size_t>(w.index[static_cast<std::size_t>(k)]);
            const Matrix4x4& m = bi < skin.size() ? skin[bi] : self;
            // Weights 0.75 and 0.25 on bones that put the vertex at x = 4 and x = 8 give 3 + 2 =
            // 5. The sum is not normalised, so weights must add up to 1 or the vertex is pulled
            // towards or away from the world origin.
            p += m.MultiplyPoint(src.vertices[i]) * w.weight[static_cast<std::size_t>(k)];
        }
        out[i] = p;
    }
    return out;
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    // This skins the whole mesh, and DrawNow does so again, so each call costs as much as the
    // vertex work of a draw.
    auto v = SkinnedVertices();
    if (v.empty()) return {transform().Position(), {}};
    Vector3 lo = v[0], hi = v[0];
    for (const auto& p : v) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void SkinnedMeshRenderer::DrawNow(Shader& shader, int pass, const Material* m) {
    const std::shared_ptr<Mesh> mesh = CurrentMesh();
    if (!mesh) return;
    skinned_.vertices = SkinnedVertices();
    skinned_.uv = mesh->uv;
    skinned_.colors = mesh->colors;
    skinned_.normals = mesh->normals;
    // The indices do not change with the pose, so they are copied only when the source mesh's
    // differ.
    if (skinned_.indices != mesh->indices) skinned_.indices = mesh->indices;
    // Marked after the new vertices are in place and before Draw, as the pose may differ from the
    // last one drawn.
    skinned_.MarkDirty();
    // The vertices are already in world space; passing the object's matrix here would apply its
    // transform twice.
    if (shader.Bind(pass, m, Matrix4x4::Identity())) skinned_.Draw();
}

}  // namespace engine

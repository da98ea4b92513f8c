/*
 * Boils one frame down to a 64-bit xxHash value by feeding scene state, not pixels, into a
 * streaming XXH3 state. OfFrame runs the whole path: cameras, the clock if a shader reads it,
 * shader globals, visible renderers, then UI items, each kind through its own helper. Object
 * addresses go in along with contents, so digests are only comparable within one run of the
 * program. The hash depends on order, so the same items in another sequence give another result.
 */
#include "engine/render/FrameDigest.h"

#include <xxhash.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// The address goes in even when null, so a renderer losing its mesh changes the digest. Each array
// is preceded by its length, so elements cannot slide from one array to the next unnoticed.
void AddMesh(FrameDigest& d, const Mesh* mesh) {
    d.Value(mesh);
    if (!mesh) return;
    d.Values(mesh->vertices);
    d.Values(mesh->uv);
    d.Values(mesh->colors);
    d.Values(mesh->normals);
    d.Values(mesh->indices);
}

void AddCamera(FrameDigest& d, const Camera& c) {
    d.Value(c.transform().LocalToWorldMatrix());
    d.Value(c.orthographic);
    d.Value(c.orthographicSize);
    d.Value(c.fieldOfView);
    d.Value(c.nearClipPlane);
    d.Value(c.farClipPlane);
    d.Value(c.clearFlags);
    d.Value(c.backgroundColor);
    d.Value(c.cullingMask);
    d.Value(c.rect);
    d.Value(c.targetTexture);
    d.Value(c.PixelRect());
}

// `vertices` and `indices` are scratch space lent by OfFrame, so their capacity is reused from one
// renderer to the next.
void AddRenderer(FrameDigest& d, const Renderer& r, const Camera* camera, std::vector<RenderVertex>& vertices,
                 std::vector<std::uint32_t>& indices) {
    d.Value(&r);
    d.Value(r.Layer());
    d.Value(r.sortingOrder);
    d.Value(r.RenderQueueValue());
    d.Value(r.transform().LocalToWorldMatrix());
    d.Value(r.ShaderKeywords());
    const Material* m = r.EffectiveMaterial();
    d.Value(m);
    if (m) m->AddTo(d);
    if (r.Batchable()) {
        d.Value(r.BatchTexture());
        // AppendBatch adds to what is there: without clearing, the previous renderer's vertices
        // would be hashed again.
        vertices.clear();
        indices.clear();
        r.AppendBatch(vertices, indices, camera);
        d.Values(vertices);
        d.Values(indices);
    } else if (const auto* mesh = dynamic_cast<const MeshRenderer*>(&r)) {
        AddMesh(d, mesh->CurrentMesh());
    } else if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&r)) {
        AddMesh(d, skinned->CurrentMesh().get());
        d.Values(skinned->SkinnedVertices());
    } else {
        // Other kinds of renderer give no vertices here; their world bounds stand in for the
        // geometry.
        const Bounds b = r.WorldBounds();
        d.Value(b.center);
        d.Value(b.extents);
    }
}

void AddUi(FrameDigest& d, const UiDrawItem& item) {
    d.Value(item.kind);
    d.Value(item.rect);
    d.Value(item.color);
    d.Value(item.clipped);
    d.Value(item.clipRect);
    d.Value(item.canvasSortingOrder);
    d.Value(item.order);
    d.Text(item.sprite);
    d.Value(item.shape);
    d.Value(item.cornerRadius);
    d.Value(item.type);
    d.Value(item.fillMethod);
    d.Value(item.fillOrigin);
    d.Value(item.fillAmount);
    d.Value(item.fillClockwise);
    d.Value(item.filledRect);
    d.Text(item.text);
    d.Value(item.fontSize);
    d.Value(item.alignment);
    d.Text(item.font);
    d.Values(item.quads);  // confetti under a later dim (the settings panel's) still moves
}

}  // namespace

// XXH3 needs a reset before the first update. The state is a heap object owned by this digest and
// freed in the destructor.
FrameDigest::FrameDigest() : state_(XXH3_createState()) {
    XXH3_64bits_reset(static_cast<XXH3_state_t*>(state_));
}
FrameDigest::~FrameDigest() {
    XXH3_freeState(static_cast<XXH3_state_t*>(state_));
}

void FrameDigest::Bytes(const void* data, std::size_t size) {
    XXH3_64bits_update(static_cast<XXH3_state_t*>(state_), data, size);
}

// Reading the digest leaves the state as it was, so more data can still be added afterwards.
std::uint64_t FrameDigest::Result() const {
    return XXH3_64bits_digest(static_cast<XXH3_state_t*>(state_));
}

std::uint64_t FrameDigest::OfFrame(const std::vector<Camera*>& cameras, std::span<const UiDrawItem> ui) {
    FrameDigest d;
    // The count goes first, so the end of the camera list cannot be confused with what follows.
    d.Value(cameras.size());
    for (const Camera* c : cameras) AddCamera(d, *c);
    // The clock moves every frame: it counts only where a shader reads it.
    if (Shader::AnyReadsTime()) d.Value(Time::Seconds());
    Shader::AddGlobalsTo(d);
    std::vector<RenderVertex> vertices;
    std::vector<std::uint32_t> indices;
    if (Runtime* rt = Runtime::Current())
        for (const Renderer* r : rt->Tracked<Renderer>())
            if (r->IsVisible()) AddRenderer(d, *r, cameras.empty() ? nullptr : cameras.front(), vertices, indices);
    d.Value(ui.size());
    for (const UiDrawItem& item : ui) AddUi(d, item);
    return d.Result();
}

}  // namespace engine

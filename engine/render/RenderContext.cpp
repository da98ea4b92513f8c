/*
 * Executes rendering commands against OpenGL: it binds targets, clears, copies, and draws
 * renderers sorted and batched. SetCameraTarget only records the camera's target and rectangle;
 * BindTarget then makes a target current and sets the viewport and the shaders' screen size.
 * DrawRenderers collects quads in vertices_ and indices_, and operations that change targets or
 * state call FlushBatch first, so that waiting geometry is drawn under the state it was meant for.
 * The context also remembers the scissor, the temporary targets by property id, and whether the
 * camera's depth is still at the far value.
 */
#include "engine/render/RenderContext.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
Material* BlitMaterial() {
    // The context's own type is the role that keys this default material for the run.
    return Material::RunDefault<RenderContext>("Hidden/Blit");
}
}  // namespace

RenderContext::RenderContext() = default;

RenderContext::~RenderContext() = default;

void RenderContext::ExecuteCommandList(CommandList& list) {
    // Commands run in the order recorded, and the list is not emptied here.
    for (auto& command : list.commands_) command(*this);
}

void RenderContext::SetCameraTarget(RenderTexture* target, Rect pixelRect) {
    cameraTarget_ = target;
    cameraRect_ = pixelRect;
    depthAtFar_ = nullptr;  // until this camera clears it
}

// Saves depth reads while the bound depth is known to be 1 everywhere. Fragment depths lie between
// 0 and 1, so a LessEqual test must pass (0.7 <= 1) and Always gives the same result. A state that
// writes depth ends that knowledge and keeps its own test. The state comes by value, so the shader
// pass keeps its settings.
void RenderContext::ApplyState(RenderState state) {
    if (depthTarget_ && depthTarget_ == depthAtFar_) {
        if (state.depth.writeEnabled)
            depthAtFar_ = nullptr;
        else if (state.depth.compare == CompareFunction::LessEqual)
            state.depth.compare = CompareFunction::Always;
    }
    GraphicsDevice::ApplyState(state);
}

void RenderContext::SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection) {
    auto& fs = ShaderFrameState::Current();
    fs.view = view;
    // The view is applied first, so it stands on the right of the product.
    fs.viewProjection = projection * view;
}

RenderTexture* RenderContext::TemporaryTarget(int id) const {
    auto it = temporaries_.find(id);
    return it == temporaries_.end() ? nullptr : it->second.get();
}

// Turns an identifier into the texture it names now. A property id means the temporary target of
// that id if there is one, else the global texture. The result may be null or a plain texture, so
// callers that draw into it must check for a RenderTexture.
Texture* RenderContext::Resolve(RenderTargetIdentifier id) const {
    switch (id.kind) {
        case RenderTargetIdentifier::Kind::CameraTarget:
            return cameraTarget_;
        case RenderTargetIdentifier::Kind::Texture:
            return id.texture;
        case RenderTargetIdentifier::Kind::Property:
            if (auto* t = TemporaryTarget(id.propertyId)) return t;
            return Shader::GetGlobalTexture(id.propertyId);
    }
    return nullptr;
}

void RenderContext::BindTarget(RenderTargetIdentifier color) {
    // The same identifier for both means the colour target's own depth is used.
    BindTarget(color, color);
}

// Makes a target current. A failed lookup is logged and leaves the earlier target, viewport and
// depth bookkeeping as they were. The scissor is not touched, so it carries over from one target
// to the next.
void RenderContext::BindTarget(RenderTargetIdentifier color, RenderTargetIdentifier depth) {
    FlushBatch();
    auto* rt = dynamic_cast<RenderTexture*>(Resolve(color));
    if (!rt) {
        Log::Error("RenderContext: render target \"" +
                   (color.kind == RenderTargetIdentifier::Kind::Property ? Shader::IdToName(color.propertyId)
                                                                         : std::string("?")) +
                   "\" is not a render texture");
        return;
    }
    current_ = color;
    // The viewport is set anew below, so one chosen with SetViewport no longer counts.
    viewportSet_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, rt->Framebuffer());
    depthTarget_ = rt->HasDepth() ? rt : nullptr;
    // A separate depth target: attach its depth to the colour target's framebuffer for this pass.
    if (!(depth == color) && !rt->IsWindow()) {
        // A framebuffer object keeps its attachments, so this depth stays attached after the pass
        // until RestoreOwnDepth puts the target's own back. The window is left out because the
        // default framebuffer takes no attachments. If the depth identifier yields no depth
        // texture, the attachment stays as it is.
        auto* d = dynamic_cast<RenderTexture*>(Resolve(depth));
        if (d && d->DepthHandle()) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                   d->DepthHandle(), 0);
            depthTarget_ = d;
        }
    }
    if (rt == cameraTarget_)
        glViewport(static_cast<GLint>(cameraRect_.x), static_cast<GLint>(cameraRect_.y),
                   static_cast<GLsizei>(cameraRect_.width), static_cast<GLsizei>(cameraRect_.height));
    else
        glViewport(0, 0, rt->Width(), rt->Height());
    // The shaders' screen size must match the viewport: the camera's rectangle on the camera
    // target, the full size on others. A camera 640 pixels wide on a target of 1280 reports 640.
    auto& fs = ShaderFrameState::Current();
    fs.screenWidth =
        static_cast<float>(rt == cameraTarget_ ? cameraRect_.width : static_cast<float>(rt->Width()));
    fs.screenHeight =
        static_cast<float>(rt == cameraTarget_ ? cameraRect_.height : static_cast<float>(rt->Height()));
}

void RenderContext::Clear(ClearFlag flags, Color color, float depth) {
    FlushBatch();
    GLbitfield bits = 0;
    if (HasFlag(flags, ClearFlag::Color)) {
        // glClear obeys the write masks, so each one is opened first; a mask left closed by an
        // earlier draw would block the clear.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(color.r, color.g, color.b, color.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (HasFlag(flags, ClearFlag::Depth)) {
        glDepthMask(GL_TRUE);
        glClearDepth(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (HasFlag(flags, ClearFlag::Stencil)) {
        glStencilMask(0xff);
        glClearStencil(0);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (!bits) return;
    // Clear only the viewport of the camera (and the scissor rectangle), like drawing would.
    GLint vp[4];
    // glClear ignores the viewport but obeys the scissor, so the viewport's rectangle is used as a
    // scissor.
    glGetIntegerv(GL_VIEWPORT, vp);
    Rect area{static_cast<float>(vp[0]), static_cast<float>(vp[1]), static_cast<float>(vp[2]),
              static_cast<float>(vp[3])};
    if (scissor_) {
        const float x0 = std::max(area.XMin(), scissor_->XMin()), y0 = std::max(area.YMin(), scissor_->YMin());
        const float x1 = std::min(area.XMax(), scissor_->XMax()), y1 = std::min(area.YMax(), scissor_->YMax());
        // The overlap of viewport and scissor. Spans 0 to 100 and 80 to 130 leave 80 to 100, width
        // 20. Spans that do not meet give a negative width, which becomes 0 and clears nothing.
        area = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    GraphicsDevice::SetScissor(area);
    glClear(bits);
    // Puts the caller's scissor back in place of the one used for the clear.
    GraphicsDevice::SetScissor(scissor_);
    if ((bits & GL_DEPTH_BUFFER_BIT) && depthTarget_) {
        const bool whole = area == Rect{0, 0, static_cast<float>(depthTarget_->Width()),
                                        static_cast<float>(depthTarget_->Height())};
        // Only a clear of the camera target's whole area to the far value makes its depth known. A
        // partial clear to 1 changes nothing in a target already known, while a nearer value ends
        // the knowledge.
        if (depth >= 1.0f && whole && depthTarget_ == cameraTarget_)
            depthAtFar_ = depthTarget_;
        else if (depth < 1.0f && depthTarget_ == depthAtFar_)
            depthAtFar_ = nullptr;
    }
}

void RenderContext::SetViewport(Rect pixels) {
    FlushBatch();
    GraphicsDevice::SetViewport(static_cast<int>(pixels.x), static_cast<int>(pixels.y),
                                static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    // Tells Blit that the caller chose this viewport, so a blit to the same target does not reset
    // it.
    viewportSet_ = true;
}

void RenderContext::SetScissor(std::optional<Rect> pixels) {
    FlushBatch();
    // Remembered so that Clear and CopyDepth, which set scissors of their own, can put it back.
    scissor_ = pixels;
    GraphicsDevice::SetScissor(pixels);
}

// Gives the id a target with this description, from the pool if one matches, and publishes it as
// the global texture of that id. A pooled target still holds its earlier pixels, so callers must
// clear or fully overwrite it. An id already in use is released first, and its target may be the
// very one taken again.
void RenderContext::GetTemporary(int id, const RenderTextureDescriptor& desc, FilterMode filter) {
    ReleaseTemporary(id);
    std::unique_ptr<RenderTexture> rt;
    for (auto it = pool_.begin(); it != pool_.end(); ++it) {
        if ((*it)->Descriptor() == desc) {
            rt = std::move(*it);
            pool_.erase(it);
            break;
        }
    }
    if (!rt) rt = std::make_unique<RenderTexture>(desc);
    rt->SetName(Shader::IdToName(id));
    rt->SetFilter(filter);
    Shader::SetGlobalTexture(id, rt.get());
    temporaries_[id] = std::move(rt);
}

void RenderContext::ReleaseTemporary(int id) {
    auto it = temporaries_.find(id);
    if (it == temporaries_.end()) return;
    // The global texture is cleared only if it is still this target, since another may have been
    // set under the id meanwhile.
    if (Shader::GetGlobalTexture(id) == it->second.get()) Shader::SetGlobalTexture(id, nullptr);
    // Otherwise a later target with the same id could pass for the one already bound, and Blit
    // compares against current_.
    if (current_.kind == RenderTargetIdentifier::Kind::Property && current_.propertyId == id) current_ = {};
    pool_.push_back(std::move(it->second));
    temporaries_.erase(it);
    // Keep a handful for reuse; a resize would otherwise grow the pool for ever.
    if (pool_.size() > 8) pool_.erase(pool_.begin());
}

void RenderContext::ReleaseAllTemporaries() {
    // The ids are copied first because ReleaseTemporary erases from the map, which would
    // invalidate the loop's iterator.
    std::vector<int> ids;
    for (auto& [id, rt] : temporaries_) ids.push_back(id);
    for (int id : ids) ReleaseTemporary(id);
}

void RenderContext::Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, Material* material,
                         int pass) {
    FlushBatch();
    Texture* src = Resolve(source);
    if (!src) {
        Log::Error("RenderContext: blit source \"" +
                   (source.kind == RenderTargetIdentifier::Kind::Property
                        ? Shader::IdToName(source.propertyId)
                        : std::string("?")) +
                   "\" does not exist");
        return;
    }
    Texture* dst = Resolve(dest);
    auto* srcTarget = dynamic_cast<RenderTexture*>(src);
    if (src == dst || (srcTarget && srcTarget->IsWindow())) {
        // Reading the target being drawn (or the window, which cannot be sampled): go through a copy.
        auto* rt = srcTarget;
        // A plain texture used as both source and destination has no framebuffer to copy from.
        if (!rt) return;
        // The copy is kept between blits and made again only when the size differs.
        if (!scratch_ || scratch_->Width() != rt->Width() || scratch_->Height() != rt->Height())
            scratch_ = std::make_unique<RenderTexture>(
                RenderTextureDescriptor{rt->Width(), rt->Height(), RenderTextureFormat::RGBA8, 0});
        glBindFramebuffer(GL_READ_FRAMEBUFFER, rt->Framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratch_->Framebuffer());
        glBlitFramebuffer(0, 0, rt->Width(), rt->Height(), 0, 0, rt->Width(), rt->Height(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        src = scratch_.get();
    }
    // BindTarget would reset the viewport, so it is left out when the caller set one on this same
    // target.
    if (!(viewportSet_ && dest == current_)) BindTarget(dest);
    Material* m = material ? material : BlitMaterial();
    Shader* shader = m ? m->GetShader() : nullptr;
    if (!shader || pass < 0 || pass >= shader->PassCount()) return;
    auto& fs = ShaderFrameState::Current();
    // The shader samples the source as the frame's main texture, so it must be set before Bind. It
    // is cleared after the draw so that the frame state does not hold on to it.
    fs.mainTexture = src;
    ApplyState(shader->Pass(pass).state);
    if (shader->Bind(pass, m, Matrix4x4::Identity())) {
        glBindVertexArray(GraphicsDevice::FullScreenVao());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        GraphicsDevice::CountDrawCall();
        glBindVertexArray(0);
    }
    fs.mainTexture = nullptr;
}

// Merges the requests of several depth readers into one that serves them all: the finest
// resolution and one rectangle round every area. Requests at 0.25 and 0.5 give 0.5.
void CameraData::ReadDepthTexture(Rect area, float resolution) {
    // Written as a negated range test so that NaN, which fails every comparison, also becomes 1,
    // like 0 or 2.
    if (!(resolution > 0.0f && resolution <= 1.0f)) resolution = 1.0f;
    if (!requiresDepthTexture) {
        requiresDepthTexture = true;
        depthTextureArea = area;
        depthTextureResolution = resolution;
        return;
    }
    depthTextureResolution = std::max(depthTextureResolution, resolution);
    if (!depthTextureArea) return;  // read everywhere already
    depthTextureArea = depthTextureArea->Enclosing(area);
}

// Copies depth, scaled if the sizes differ; OpenGL requires both depth formats to match. It leaves
// the two framebuffer bindings changed, so BindTarget must come before further drawing.
void RenderContext::CopyDepth(RenderTexture& from, RenderTexture& to, std::optional<Rect> area) {
    FlushBatch();
    const unsigned src = from.Framebuffer(), dst = to.Framebuffer();  // made before binding either
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);
    // A full-screen depth copy costs a frame's worth of quads on a software rasteriser: the scissor
    // (which a blit honours, in the destination's pixels) keeps it to the pixels that are read.
    if (area && (from.Width() != to.Width() || from.Height() != to.Height())) {
        // Scaled: a texel more on every side, for readers that sample between texels.
        const float sx = static_cast<float>(to.Width()) / static_cast<float>(from.Width());
        const float sy = static_cast<float>(to.Height()) / static_cast<float>(from.Height());
        area = area->ScaledOutwards(sx, sy, 1,
                                    Rect{0, 0, static_cast<float>(to.Width()), static_cast<float>(to.Height())});
    }
    // With no area this turns the scissor off, so the caller's own cannot cut the copy short.
    GraphicsDevice::SetScissor(area);
    glBlitFramebuffer(0, 0, from.Width(), from.Height(), 0, 0, to.Width(), to.Height(), GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    // The copied depths can be anything, so the target is no longer known to be at the far value.
    if (&to == depthAtFar_) depthAtFar_ = nullptr;
    GraphicsDevice::SetScissor(scissor_);
}

// Undoes the depth attachment BindTarget makes for a separate depth target. A target with no depth
// texture passes handle 0, which detaches. It binds the framebuffer without updating current_ or
// the viewport.
void RenderContext::RestoreOwnDepth(RenderTargetIdentifier color) {
    auto* rt = dynamic_cast<RenderTexture*>(Resolve(color));
    if (!rt || rt->IsWindow()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, rt->Framebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, rt->DepthHandle(), 0);
}

void RenderContext::DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int pass) {
    FlushBatch();
    Shader* shader = material ? material->GetShader() : nullptr;
    if (!mesh || !shader || pass < 0 || pass >= shader->PassCount()) return;
    ApplyState(shader->Pass(pass).state);
    // Mesh::Draw uses the program that is current, so a failed Bind must skip it.
    if (shader->Bind(pass, material, matrix)) mesh->Draw();
}

// Draws ready-made triangles at once. The identity matrix means the vertices are already in world
// space. It uploads through the same buffers as FlushBatch, hence the flush at the start.
void RenderContext::DrawGeometry(std::span<const RenderVertex> vertices, std::span<const std::uint32_t> indices,
                                 Material* material, int pass) {
    FlushBatch();
    Shader* shader = material ? material->GetShader() : nullptr;
    if (indices.empty() || !shader || pass < 0 || pass >= shader->PassCount()) return;
    GraphicsDevice::ApplyState(shader->Pass(pass).state);
    if (!shader->Bind(pass, material, Matrix4x4::Identity())) return;
    batch_.Upload(vertices.data(), vertices.size(), indices.data(), indices.size(), BufferUsage::Stream);
    batch_.Draw(indices.size());
}

namespace {
// One visible renderer with what sorting and batching compare, read once before the sort. The
// queue stays that of the renderer's own material even when an override draws it.
struct DrawItem {
    Renderer* renderer;
    Material* material;  // drawn with
    Shader* shader;
    int pass;
    int queue;
    int sortingOrder;
    float depth;  // distance along the camera's forward
    std::size_t sequence;  // place in the visible list: the enabling order
    Texture* batchTexture;
    std::uint32_t keywords;
    bool opaque;  // every pixel it draws is opaque
};

// What the waiting vertices have in common; a renderer that differs in it starts a new batch.
struct BatchState {
    Material* material = nullptr;
    Shader* shader = nullptr;
    int pass = -1;
    Texture* texture = nullptr;
    std::uint32_t keywords = 0;
    bool opaque = false;
    RenderState state;
};
}  // namespace

// Filters the visible renderers by layer, queue and shader tags, sorts them, then draws them in
// that order. Neighbours that share the same batch state go out in one draw; a renderer that
// cannot be batched draws by itself between batches.
void RenderContext::DrawRenderers(const RenderingData& data, const DrawingSettings& drawing,
                                  const FilteringSettings& filter, const RenderStateBlock* stateBlock) {
    FlushBatch();
    const Camera* camera = data.cameraData.camera;
    Vector3 camPos = camera ? camera->transform().Position() : Vector3{};
    Vector3 camFwd = camera ? camera->transform().Forward() : Vector3{0, 0, 1};
    std::vector<DrawItem> items;
    items.reserve(data.visibleRenderers.size());
    for (std::size_t index = 0; index < data.visibleRenderers.size(); ++index) {
        Renderer* r = data.visibleRenderers[index];
        if (!filter.layerMask.Contains(r->Layer())) continue;
        Material* own = r->EffectiveMaterial();
        Shader* ownShader = own ? own->GetShader() : nullptr;
        if (!ownShader) continue;
        const int queue = own->RenderQueue();
        if (!filter.renderQueueRange.Contains(queue)) continue;
        // The renderer's own shader must have a pass with these tags even when an override
        // material draws it, so the tags still decide who takes part.
        const int ownPass = ownShader->FindPass(drawing.shaderTags);
        if (ownPass < 0) continue;
        DrawItem it{r,
                    own,
                    ownShader,
                    ownPass,
                    queue,
                    r->sortingOrder,
                    0,
                    index,
                    r->BatchTexture(),
                    r->ShaderKeywords(),
                    false};
        if (drawing.overrideMaterial) {
            it.material = drawing.overrideMaterial;
            it.shader = drawing.overrideMaterial->GetShader();
            it.pass = drawing.overrideMaterialPassIndex;
            if (!it.shader || it.pass < 0 || it.pass >= it.shader->PassCount()) continue;
        }
        // Distance along the view direction, not straight-line distance: a camera at z = -10
        // looking along +z sees an object at z = 5 at depth 15, however far to the side.
        it.depth = Vector3::Dot(r->transform().Position() - camPos, camFwd);
        // Asked of the material actually used, override included. It lets blending be turned off
        // below: at alpha 1, source * 1 + destination * 0 is just the source.
        it.opaque = r->Batchable() && r->PaintsOpaque(*it.material);
        items.push_back(it);
    }
    switch (drawing.sorting) {
        case SortingCriteria::CommonTransparent:
            // Far before near within a queue and sorting order, because blending needs what lies
            // behind to be drawn first.
            std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
                if (a.queue != b.queue) return a.queue < b.queue;
                if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
                if (a.depth != b.depth) return a.depth > b.depth;
                return a.sequence < b.sequence;
            });
            break;
        case SortingCriteria::CommonOpaque:
            // Equal materials are brought together to make longer batches; the pointer order
            // itself means nothing. Within a material near comes first, so the depth test can
            // reject hidden pixels. The sorting order plays no part here.
            std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
                if (a.queue != b.queue) return a.queue < b.queue;
                if (a.material != b.material) return a.material < b.material;
                if (a.depth != b.depth) return a.depth < b.depth;
                return a.sequence < b.sequence;
            });
            break;
        case SortingCriteria::None:
            std::stable_sort(items.begin(), items.end(),
                             [](const DrawItem& a, const DrawItem& b) { return a.sequence < b.sequence; });
            break;
    }

    BatchState batch;
    // Draws the waiting vertices with the state in batch, so it must run before batch is
    // overwritten. The arrays are cleared even when Bind fails, or the vertices would end up in
    // the next batch under another material.
    auto flush = [&] {
        if (indices_.empty()) return;
        auto& fs = ShaderFrameState::Current();
        fs.mainTexture = batch.texture;
        ApplyState(batch.state);
        if (batch.shader->Bind(batch.pass, batch.material, Matrix4x4::Identity(), batch.keywords)) FlushBatch();
        vertices_.clear();
        indices_.clear();
        fs.mainTexture = nullptr;
    };
    for (const DrawItem& it : items) {
        // A copy, so the state block and the blending change below leave the shader's pass as it
        // is.
        RenderState state = it.shader->Pass(it.pass).state;
        if (stateBlock) state = stateBlock->Apply(state);
        // Opaque pixels blended by their alpha over what is there are themselves.
        if (it.opaque && state.blend.enabled && state.blend.src == BlendFactor::SrcAlpha &&
            state.blend.dst == BlendFactor::OneMinusSrcAlpha)
            state.blend.enabled = false;
        if (it.renderer->Batchable()) {
            // The render state needs no comparison: the state block is fixed for the call, so the
            // state follows from shader, pass and opaque, which are compared.
            if (!indices_.empty() && (batch.material != it.material || batch.shader != it.shader ||
                                      batch.pass != it.pass || batch.texture != it.batchTexture ||
                                      batch.keywords != it.keywords || batch.opaque != it.opaque)) {
                flush();
            }
            batch = {it.material, it.shader, it.pass, it.batchTexture, it.keywords, it.opaque, state};
            // The size is checked after appending, so a batch can pass 60000 by one renderer's
            // vertices: 15000 quads make exactly 60000 and stay, and one more gives 60004 and
            // flushes.
            it.renderer->AppendBatch(vertices_, indices_, camera);
            // Keep index values within a draw's reach.
            if (vertices_.size() > 60000) flush();
        } else {
            // Batched renderers that sort earlier must reach the target first.
            flush();
            ApplyState(state);
            it.renderer->DrawNow(*it.shader, it.pass, it.material);
        }
    }
    // The last batch has no later renderer to trigger its flush.
    flush();
}

// Uploads and draws the waiting geometry with whatever program and state are current, then empties
// the arrays. Binding is the caller's task. Clearing a vector keeps its capacity, so later batches
// reuse the memory.
void RenderContext::FlushBatch() {
    if (indices_.empty()) return;
    batch_.Upload(vertices_.data(), vertices_.size(), indices_.data(), indices_.size(), BufferUsage::Stream);
    batch_.Draw(indices_.size());
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine

/*
 * Renders one camera by running a sorted list of passes on a context that executes at once.
 * RenderCamera gathers the visible renderers, lets active features queue passes, merges these with
 * the built-in opaque, depth-copy and transparent passes, then goes through set-up, clear,
 * execution and clean-up in that order. Passes share RenderingData, which set-up may still change
 * before anything executes. Pass objects outlive the camera, so their configuration and the queue
 * are reset for each one.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderObjects.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

// RenderPass.

void RenderPass::OnCameraSetup(CommandList&, RenderingData&) {}
void RenderPass::OnCameraCleanup(CommandList&) {}

void RenderPass::ConfigureTarget(RenderTargetIdentifier color) {
    hasTarget_ = true;
    separateDepth_ = false;
    color_ = color;
    depth_ = color;
}
// Naming the same target twice counts as no separate depth, so the pipeline binds it whole and
// restores nothing afterwards.
void RenderPass::ConfigureTarget(RenderTargetIdentifier color, RenderTargetIdentifier depth) {
    hasTarget_ = true;
    separateDepth_ = !(color == depth);
    color_ = color;
    depth_ = depth;
}
void RenderPass::ConfigureClear(ClearFlag flags, Color color) {
    clearFlags_ = flags;
    clearColor_ = color;
}
void RenderPass::ResetConfiguration() {
    hasTarget_ = separateDepth_ = false;
    color_ = depth_ = RenderTargetIdentifier::CameraTarget();
    clearFlags_ = ClearFlag::None;
    clearColor_ = Color::Clear();
}

void CameraRenderer::EnqueuePass(RenderPass* pass) {
    if (pass) queued_.push_back(pass);
}

// The pipeline's own steps.

namespace {

// Draws the opaque or the transparent queue range of the visible renderers. The mask is a pointer
// to the pipeline's own field, so a value set after construction, as Use does, applies at the next
// draw.
class DrawObjectsPass : public RenderPass {
public:
    DrawObjectsPass(RenderPassEvent e, bool opaque, const LayerMask* mask) : opaque_(opaque), mask_(mask) {
        renderPassEvent = e;
        profilingName = opaque ? "DrawOpaqueObjects" : "DrawTransparentObjects";
    }
    void Execute(RenderContext& context, RenderingData& data) override {
        CommandList* cmd = CommandListPool::Get(profilingName);
        {
            ProfilingScope scope(cmd, ProfilingSampler(profilingName));
            // DrawRenderers draws at once instead of recording, so whatever the scope has put in
            // the list must run first. Clearing it keeps the execute after the block from
            // repeating those commands.
            context.ExecuteCommandList(*cmd);
            cmd->Clear();
            DrawingSettings drawing;
            drawing.sorting = opaque_ ? SortingCriteria::CommonOpaque : SortingCriteria::CommonTransparent;
            FilteringSettings filter(opaque_ ? RenderQueueRange::Opaque() : RenderQueueRange::Transparent(),
                                     *mask_);
            context.DrawRenderers(data, drawing, filter);
        }
        context.ExecuteCommandList(*cmd);
        CommandListPool::Release(cmd);
    }

private:
    bool opaque_;
    const LayerMask* mask_;
};

// Copies the depth of the camera's target into a texture and publishes it to shaders. It holds a
// pointer to the pipeline's unique_ptr, so it can replace the texture when the size changes and
// otherwise reuse it in later frames.
class CopyDepthPass : public RenderPass {
public:
    explicit CopyDepthPass(std::unique_ptr<RenderTexture>* target) : target_(target) {
        renderPassEvent = RenderPassEvent::AfterRenderingOpaques;
        profilingName = "CopyDepth";
    }
    void Execute(RenderContext& context, RenderingData& data) override {
        // Checked at execution, because a pass may ask for the depth as late as OnCameraSetup.
        if (!data.cameraData.requiresDepthTexture) return;
        RenderTexture* cam = context.CameraTarget();
        if (!cam || !cam->HasDepth()) return;
        // At the resolution its readers sample it at: they read it by the screen's coordinates.
        const float resolution = data.cameraData.depthTextureResolution;
        // Rounded up and at least 1: a target 101 pixels wide at resolution 0.5 gives 50.5, hence
        // 51.
        const int width = std::max(1, static_cast<int>(std::ceil(static_cast<float>(cam->Width()) * resolution)));
        const int height = std::max(1, static_cast<int>(std::ceil(static_cast<float>(cam->Height()) * resolution)));
        auto& t = *target_;
        if (!t || t->Width() != width || t->Height() != height) {
            t = std::make_unique<RenderTexture>(
                RenderTextureDescriptor{width, height, RenderTextureFormat::Depth, 24});
            t->SetName("_CameraDepthTexture");
        }
        // The area counts from the camera's corner, but the copy from the target's: with a camera
        // rectangle starting at x = 400, an area at x = 10 moves to 410. Without an area
        // everything is copied.
        std::optional<Rect> area = data.cameraData.depthTextureArea;
        if (area && data.cameraData.camera) {
            // Camera pixels to the target's.
            const Rect pixels = data.cameraData.camera->PixelRect();
            area->x += pixels.x;
            area->y += pixels.y;
        }
        Profiler::Begin(profilingName);
        context.CopyDepth(*cam, *t, area);
        Shader::SetGlobalTexture("_CameraDepthTexture", t.get());
        Profiler::End(profilingName);
        context.BindTarget(context.CurrentTarget());
    }

private:
    std::unique_ptr<RenderTexture>* target_;
};

}  // namespace

namespace {

// Whether an opaque background sprite covers the whole view, so that clearing the colour first
// changes no pixel: the background queue, blending off, no discard, its quad around the view's corners.
bool BackgroundCoversView(const RenderingData& data, const LayerMask& opaqueMask) {
    const CameraData& cd = data.cameraData;
    const Matrix4x4 viewProjection = cd.projection * cd.view;
    for (const Renderer* r : data.visibleRenderers) {
        const auto* sprite = dynamic_cast<const SpriteRenderer*>(r);
        if (!sprite || !opaqueMask.Contains(r->Layer())) continue;
        const Material* m = r->EffectiveMaterial();
        Shader* shader = m ? m->GetShader() : nullptr;
        if (!shader || m->RenderQueue() > RenderQueue::Background) continue;
        const int pass = shader->FindPass(ShaderTagId::Defaults());
        if (pass < 0) continue;
        const ShaderPass& p = shader->Pass(pass);
        // Either would let the uncleared colour show through. The search is plain text, so the
        // word in a shader comment also counts, which only costs a clear.
        if (p.state.blend.enabled || p.fragmentSource.find("discard") != std::string::npos) continue;
        Vector2 corner[4];
        const Vector2 h = sprite->size * 0.5f;
        const Vector2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        for (int i = 0; i < 4; ++i) {
            const Vector3 ndc = viewProjection.MultiplyPoint(r->transform().TransformPoint({local[i].x, local[i].y, 0}));
            corner[i] = {ndc.x, ndc.y};
        }
        // Every corner of the view on the inner side of every edge (either winding).
        auto inside = [&](Vector2 q) {
            // The sign of the cross product c tells on which side of edge a-b the point lies. For
            // the edge (-1.2, -1.2) to (1.2, -1.2) and q = (-1, -1), c = 2.4 * 0.2 - 0 * 0.2 =
            // 0.48, so s is 1 and the other edges must agree. Zero counts as outside, so a quad
            // ending exactly at the view's corners, or one of zero size, still gets the colour
            // clear.
            int sign = 0;
            for (int i = 0; i < 4; ++i) {
                const Vector2 a = corner[i], b = corner[(i + 1) % 4];
                const float c = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
                const int s = c > 0 ? 1 : c < 0 ? -1 : 0;
                if (s == 0 || (sign != 0 && s != sign)) return false;
                sign = s;
            }
            return true;
        };
        if (inside({-1, -1}) && inside({1, -1}) && inside({1, 1}) && inside({-1, 1})) return true;
    }
    return false;
}

}  // namespace

// The passes keep the addresses of this pipeline's masks and depth texture, so it must not move
// while they live.
RenderPipeline::RenderPipeline() {
    builtins_.push_back(
        std::make_unique<DrawObjectsPass>(RenderPassEvent::BeforeRenderingOpaques, true, &opaqueLayerMask));
    builtins_.push_back(std::make_unique<CopyDepthPass>(&depthCopy_));
    builtins_.push_back(std::make_unique<DrawObjectsPass>(RenderPassEvent::BeforeRenderingTransparents, false,
                                                          &transparentLayerMask));
}

RenderPipeline::~RenderPipeline() = default;

void RenderPipeline::Use(const RenderPipelineAsset& asset) {
    // A mask of -1 casts to 0xFFFFFFFF, which has the bits of all 32 layers set.
    opaqueLayerMask = LayerMask{static_cast<std::uint32_t>(asset.opaqueLayerMask)};
    transparentLayerMask = LayerMask{static_cast<std::uint32_t>(asset.transparentLayerMask)};
    requireDepthTexture = asset.requireDepthTexture;
    for (const Ref<RenderFeature>& f : asset.features) {
        if (!f) continue;
        features_.push_back(f);
        f->Create();
    }
}

RenderFeature* RenderPipeline::AddFeature(std::unique_ptr<RenderFeature> feature) {
    // Taken before the move, which empties `feature`. owned_ keeps the object alive, while
    // features_ lists it beside the asset's features so that rendering treats both alike.
    RenderFeature* raw = feature.get();
    if (!raw) return nullptr;
    owned_.push_back(std::move(feature));
    features_.emplace_back(raw);
    raw->Create();
    return raw;
}

void RenderPipeline::RemoveFeature(RenderFeature* feature) {
    // The reference goes before the owner destroys the object, so features_ is not left pointing
    // at it. A feature that came from an asset is not in owned_ and only loses its reference.
    std::erase_if(features_, [&](const Ref<RenderFeature>& f) { return f.Get() == feature; });
    std::erase_if(owned_, [&](const auto& f) { return f.get() == feature; });
}

std::vector<RenderFeature*> RenderPipeline::Features() const {
    std::vector<RenderFeature*> out;
    for (const Ref<RenderFeature>& f : features_)
        if (f) out.push_back(f.Get());
    return out;
}

void RenderPipeline::RenderCamera(Camera& camera, RenderContext& context, const std::vector<Rect>& hidden) {
    Profiler::Begin("Camera " + camera.sceneObject().Name());
    RenderingData data;
    CameraData& cd = data.cameraData;
    cd.camera = &camera;
    cd.cameraTargetDescriptor = {camera.PixelWidth(), camera.PixelHeight(), RenderTextureFormat::RGBA8, 24};
    cd.view = camera.WorldToCameraMatrix();
    cd.projection = camera.ProjectionMatrix();
    // Enabling order: draws that tie on every sorting key keep it.
    if (Runtime* rt = Runtime::Current())
        for (Renderer* r : rt->Tracked<Renderer>())
            if (((static_cast<std::uint32_t>(camera.cullingMask) >> (r->Layer() & 31)) & 1u) &&
                r->IsVisible())
                data.visibleRenderers.push_back(r);

    // Passes queued for the previous camera would otherwise run again for this one.
    renderer_.Reset();
    if (requireDepthTexture) cd.ReadWholeDepthTexture();
    for (const Ref<RenderFeature>& f : features_) {
        if (!f || !f->isActive) continue;
        f->AddRenderPasses(renderer_, data);
        // Drops any narrower area or resolution set so far. Features that do say where they read
        // narrow it later, in their passes' OnCameraSetup.
        if (!f->SaysWhereDepthIsRead()) cd.ReadWholeDepthTexture();
    }

    // Built-ins first, then queued passes, stably by event.
    std::vector<RenderPass*> passes;
    for (auto& b : builtins_) passes.push_back(b.get());
    for (RenderPass* p : renderer_.QueuedPasses()) passes.push_back(p);
    // On equal events the built-in stays ahead: a feature's pass at AfterRenderingOpaques runs
    // after the depth copy, so it can read the copy but its own draws are not in it.
    std::stable_sort(passes.begin(), passes.end(), [](const RenderPass* a, const RenderPass* b) {
        return static_cast<int>(a->renderPassEvent) < static_cast<int>(b->renderPassEvent);
    });

    context.SetViewProjection(cd.view, cd.projection);

    // Set-up of every pass, before the camera draws anything.
    CommandList* setup = CommandListPool::Get("CameraSetup");
    // The reset drops targets and clears configured for an earlier camera. Each pass's commands
    // run before the next pass is set up, and the list is emptied so that they run once.
    for (RenderPass* p : passes) {
        p->ResetConfiguration();
        p->OnCameraSetup(*setup, data);
        context.ExecuteCommandList(*setup);
        setup->Clear();
    }
    CommandListPool::Release(setup);

    // Set-up commands may have left another target bound, and the clears below act on the bound
    // one.
    context.BindTarget(RenderTargetIdentifier::CameraTarget());
    switch (camera.clearFlags) {
        case CameraClearFlags::SolidColor:
            // The colour clear is a full-screen pass of its own on a software rasteriser.
            if (BackgroundCoversView(data, opaqueLayerMask))
                context.Clear(ClearFlag::DepthStencil, {});
            else
                context.Clear(ClearFlag::All, camera.backgroundColor);
            break;
        case CameraClearFlags::Depth:
            context.Clear(ClearFlag::DepthStencil, {});
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    // The nearest depth where opaque UI will cover the picture: every depth-tested draw stops there.
    if (camera.clearFlags != CameraClearFlags::Nothing)
        for (const Rect& r : hidden) {
            // This has to follow the camera's own clear, which would set the depth back. The
            // scissor keeps each clear within one rectangle.
            context.SetScissor(r);
            context.Clear(ClearFlag::Depth, {}, 0.0f);
            context.SetScissor(std::nullopt);
        }

    for (RenderPass* p : passes) {
        if (p->HasConfiguredTarget()) {
            if (p->HasSeparateDepth())
                context.BindTarget(p->ConfiguredColor(), p->ConfiguredDepth());
            else
                context.BindTarget(p->ConfiguredColor());
        } else {
            context.BindTarget(RenderTargetIdentifier::CameraTarget());
        }
        // Clearing comes after binding so that it reaches the pass's own target; a pass that
        // configures only a clear wipes the camera's target.
        if (p->ConfiguredClearFlags() != ClearFlag::None)
            context.Clear(p->ConfiguredClearFlags(), p->ConfiguredClearColor());
        // Set again for each pass, since an earlier one may have changed the view.
        context.SetViewProjection(cd.view, cd.projection);
        p->Execute(context, data);
        if (context.Scissor()) context.SetScissor(std::nullopt);
        // A separately attached depth must not stay on the colour target's framebuffer.
        if (p->HasConfiguredTarget() && p->HasSeparateDepth()) context.RestoreOwnDepth(p->ConfiguredColor());
    }

    // Clean-up waits until every pass has executed, so what one pass releases here was still there
    // for later passes to read.
    CommandList* cleanup = CommandListPool::Get("CameraCleanup");
    for (RenderPass* p : passes) {
        p->OnCameraCleanup(*cleanup);
        context.ExecuteCommandList(*cleanup);
        cleanup->Clear();
    }
    CommandListPool::Release(cleanup);
    // Targets a pass forgot to release do not outlive the camera.
    context.ReleaseAllTemporaries();
    Profiler::End("Camera");
}

}  // namespace engine

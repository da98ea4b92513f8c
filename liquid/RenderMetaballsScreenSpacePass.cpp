#include "liquid/RenderMetaballsScreenSpacePass.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

using namespace engine;

RenderMetaballsScreenSpacePass::RenderMetaballsScreenSpacePass(const std::string& profilerTag,
                                                               RenderPassEvent event,
                                                               const std::vector<std::string>& shaderTags,
                                                               RenderQueueType renderQueueType,
                                                               std::int32_t layerMask)
    : RenderMetaballsPass(profilerTag, event, renderQueueType, layerMask),
      ShaderTagIdList(ShaderTags(shaderTags)),
      _blitCopyDepthMaterial(std::make_shared<Material>(Shader::Find("Hidden/BlitToDepth"))),
      _metaballRTId(Shader::PropertyToID(MetaballRTId)),
      _metaballDepthRTId(Shader::PropertyToID(MetaballDepthRTId)),
      _metaballRT(RenderTargetIdentifier::Property(_metaballRTId)),
      _metaballDepthRT(RenderTargetIdentifier::Property(_metaballDepthRTId)),
      _cameraTargetId(RenderTargetIdentifier::CameraTarget()),
      _cameraDepthTargetId(RenderTargetIdentifier::Property(Shader::PropertyToID("_CameraDepthTexture"))) {}

void RenderMetaballsScreenSpacePass::OnCameraSetup(CommandList& cmd, RenderingData& renderingData) {
    RenderTextureDescriptor desc = renderingData.cameraData.cameraTargetDescriptor;
    desc.colorFormat = RenderTextureFormat::RGBA8;
    cmd.GetTemporaryRT(_metaballRTId, desc, FilterMode::Bilinear);
    cmd.SetGlobalFloat(Shader::PropertyToID(MetaballRTScaleId), kFieldScale);
    ConfigureTarget(_metaballRT);
    // The composite writes the liquid's depth and is depth-tested where it draws: against a target
    // with a depth buffer of its own that alone keeps the liquid behind the opaque scene, at the
    // screen's resolution, with no copy of the scene's depth and no change of target for it.
    const Camera* camera = renderingData.cameraData.camera;
    testsTargetDepth_ = !camera || !camera->targetTexture || camera->targetTexture->HasDepth();
    // Otherwise the scene's depth is read only where liquid is, at the fields' resolution, and
    // not at all without liquid.
    if (!testsTargetDepth_)
        if (const std::optional<Rect> area = LiquidScreenRect(renderingData))
            renderingData.cameraData.ReadDepthTexture(*area, kFieldScale);
    _cameraTargetId = renderingData.cameraData.cameraColorTarget;
    _cameraDepthTargetId = RenderTargetIdentifier::Property(Shader::PropertyToID("_CameraDepthTexture"));
}

void RenderMetaballsScreenSpacePass::Execute(RenderContext& context, RenderingData& renderingData) {
    // Pixels no liquid can reach keep what they have: every step is limited to the liquid's rectangle.
    const std::vector<Rect> boxes = LiquidBoxes(renderingData);
    const std::optional<Rect> area = Enclosing(boxes);
    if (!area) return;
    Material* composite = BlitMaterial.Get();
    if (!composite || !composite->GetShader()) {
        if (!reportedNoBlitMaterial_)
            Log::Error(_profilingSampler.Name() + ": no BlitMaterial to composite the liquid with; it is not drawn");
        reportedNoBlitMaterial_ = true;
        return;
    }
    DrawingSettings drawing;
    drawing.shaderTags = ShaderTagIdList;
    drawing.sorting = Sorting(renderingData);
    // The composite costs most per pixel: it runs only on the parts of the rectangle pieces reach.
    std::vector<Rect> composited = Areas(boxes);
    if (const Camera* camera = renderingData.cameraData.camera) {
        const Rect pixels = camera->PixelRect();
        for (Rect& r : composited) {
            r.x += pixels.x;
            r.y += pixels.y;
        }
    }

    CommandList* cmd = CommandListPool::Get(_profilingSampler.Name());
    {
        ProfilingScope scope(cmd, _profilingSampler);
        ClearFieldArea(*cmd, context, renderingData, *area);

        // The opaque scene's depth, so that the liquid goes behind what stands in front of it.
        if (!testsTargetDepth_ && context.Resolve(_cameraDepthTargetId)) {
            cmd->Blit(_cameraDepthTargetId, _metaballRT, _blitCopyDepthMaterial.get(), 0);
            context.ExecuteCommandList(*cmd);
            cmd->Clear();
        }

        context.DrawRenderers(renderingData, drawing, _filteringSettings, &_renderStateBlock);

        for (const Rect& r : composited) {
            cmd->EnableScissorRect(r);
            cmd->Blit(_metaballRT, _cameraTargetId, composite, 0);
        }
        cmd->DisableScissorRect();
        context.ExecuteCommandList(*cmd);
        cmd->Clear();
    }
    context.ExecuteCommandList(*cmd);
    CommandListPool::Release(cmd);
}

void RenderMetaballsScreenSpacePass::OnCameraCleanup(CommandList& cmd) {
    cmd.ReleaseTemporaryRT(_metaballRTId);
    cmd.ReleaseTemporaryRT(_metaballDepthRTId);
}

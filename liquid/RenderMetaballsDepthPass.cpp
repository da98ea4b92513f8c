#include "liquid/RenderMetaballsDepthPass.h"

#include "engine/render/RenderContext.h"
#include "engine/render/Shader.h"

using namespace engine;

RenderMetaballsDepthPass::RenderMetaballsDepthPass(const std::string& profilerTag, RenderPassEvent event,
                                                   const std::vector<std::string>& shaderTags,
                                                   RenderQueueType renderQueueType, std::int32_t layerMask)
    : RenderMetaballsPass(profilerTag, event, renderQueueType, layerMask),
      _shaderTagIdList(ShaderTags(shaderTags)),
      _metaballDepthRTId(Shader::PropertyToID(MetaballDepthRTId)),
      _metaballDepthRT(RenderTargetIdentifier::Property(_metaballDepthRTId)) {}

void RenderMetaballsDepthPass::OnCameraSetup(CommandList& cmd, RenderingData& renderingData) {
    const RenderTextureDescriptor desc = renderingData.cameraData.cameraTargetDescriptor;
    cmd.GetTemporaryRT(_metaballDepthRTId, desc);  // unfiltered: its colour is an encoded depth
    ConfigureTarget(_metaballDepthRT);
    // Cleared in Execute, and only where liquid is: the composite reads nothing else.
}

void RenderMetaballsDepthPass::Execute(RenderContext& context, RenderingData& renderingData) {
    DrawingSettings drawing;
    drawing.shaderTags = _shaderTagIdList;
    drawing.sorting = Sorting(renderingData);
    drawing.overrideMaterial = WriteDepthMaterial.Get();
    drawing.overrideMaterialPassIndex = 0;
    const std::optional<Rect> area = LiquidScreenRect(renderingData);
    if (!area) return;  // no liquid: the composite draws nothing and reads no depth
    CommandList* cmd = CommandListPool::Get(_profilingSampler.Name());
    {
        ProfilingScope scope(cmd, _profilingSampler);
        ClearFieldArea(*cmd, context, renderingData, *area);
        context.DrawRenderers(renderingData, drawing, _filteringSettings, &_renderStateBlock);
        cmd->DisableScissorRect();
    }
    context.ExecuteCommandList(*cmd);
    CommandListPool::Release(cmd);
}

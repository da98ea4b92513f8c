#include "rendering/RenderMetaballsDepthPass.h"

#include "engine/render/RenderContext.h"
#include "engine/render/Shader.h"

using namespace engine;

// Members are initialised in the order the class declares them, so _metaballDepthRTId must stay
// declared before _metaballDepthRT, which is built from it.
RenderMetaballsDepthPass::RenderMetaballsDepthPass(const std::string& profilerTag, RenderPassEvent event,
                                                   const std::vector<std::string>& shaderTags,
                                                   RenderQueueType renderQueueType, std::int32_t layerMask)
    : RenderMetaballsPass(profilerTag, event, renderQueueType, layerMask),
      _shaderTagIdList(ShaderTags(shaderTags)),
      _metaballDepthRTId(Shader::PropertyToID(MetaballDepthRTId)),
      _metaballDepthRT(RenderTargetIdentifier::Property(_metaballDepthRTId)) {}

void RenderMetaballsDepthPass::OnCameraSetup(CommandList& cmd, RenderingData& renderingData) {
    const RenderTextureDescriptor desc = renderingData.cameraData.cameraTargetDescriptor;
    cmd.GetTemporaryRT(_metaballDepthRTId, desc);
    ConfigureTarget(_metaballDepthRT);
    ConfigureClear(ClearFlag::All, Color::Clear());
}

void RenderMetaballsDepthPass::Execute(RenderContext& context, RenderingData& renderingData) {
    DrawingSettings drawing;
    drawing.shaderTags = _shaderTagIdList;
    drawing.sorting = Sorting(renderingData);
    drawing.overrideMaterial = WriteDepthMaterial.Get();
    drawing.overrideMaterialPassIndex = 0;
    CommandList* cmd = CommandListPool::Get(_profilingSampler.Name());
    {
        ProfilingScope scope(cmd, _profilingSampler);
        context.ExecuteCommandList(*cmd);
        cmd->Clear();
        context.DrawRenderers(renderingData, drawing, _filteringSettings, &_renderStateBlock);
    }
    context.ExecuteCommandList(*cmd);
    CommandListPool::Release(cmd);
}

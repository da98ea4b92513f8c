/*
 * Builds the camera's liquid into the shared LiquidState and draws its depth into a small part of
 * a camera-sized target. Set-up fills the state, decides whether the scene's depth must be read
 * and requests the target; Execute then draws from that same frame. The screen-space pass uses the
 * frame without building it, so this set-up has to run before that pass's.
 */
#include "liquid/RenderMetaballsDepthPass.h"

#include <span>
#include <cstdlib>

#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

using namespace engine;

RenderMetaballsDepthPass::RenderMetaballsDepthPass(const std::string& profilerTag, RenderPassEvent event,
                                                   const std::vector<std::string>& shaderTags,
                                                   RenderQueueType renderQueueType, std::int32_t layerMask)
    : RenderMetaballsPass(profilerTag, event, renderQueueType, layerMask),
      _shaderTagIdList(ShaderTags(shaderTags)),
      _blitCopyDepthMaterial(std::make_shared<Material>(Shader::Find("Hidden/BlitToDepth"))),
      _metaballDepthRTId(Shader::PropertyToID(MetaballDepthRTId)),
      _metaballDepthRT(RenderTargetIdentifier::Property(_metaballDepthRTId)),
      _cameraDepthTargetId(RenderTargetIdentifier::Property(Shader::PropertyToID("_CameraDepthTexture"))) {}

void RenderMetaballsDepthPass::OnCameraSetup(CommandList& cmd, RenderingData& renderingData) {
    // Set before Build, which is handed the look: the frame has to be built for the scale the
    // fields are drawn at.
    state->look.fieldScale = kFieldScale;
    state->frame.Build(renderingData, _filteringSettings, state->look, state->motion, state->level);
    const Camera* camera = renderingData.cameraData.camera;
    // False only for a target texture without a depth buffer; no camera or no target texture
    // counts as having depth. Decided ahead of the early return, so that no value from an earlier
    // camera stays behind.
    state->testsTargetDepth = !camera || !camera->targetTexture || camera->targetTexture->HasDepth();
    if (state->frame.Empty()) return;  // no liquid: nothing is drawn, no target is made
    cmd.GetTemporaryRT(_metaballDepthRTId, renderingData.cameraData.cameraTargetDescriptor);  // unfiltered
    cmd.SetGlobalFloat(Shader::PropertyToID(MetaballDepthRTScaleId), kDepthScale);
    ConfigureTarget(_metaballDepthRT);
    // Without a depth of the target's own the scene's depth is read, only where liquid is, at the
    // fields' resolution.
    if (!state->testsTargetDepth) renderingData.cameraData.ReadDepthTexture(state->frame.Area(), kDepthScale);
}

void RenderMetaballsDepthPass::Execute(RenderContext& context, RenderingData& renderingData) {
    const LiquidFrame& frame = state->frame;
    if (frame.Empty()) return;
    CommandList* cmd = CommandListPool::Get(_profilingSampler.Name());
    {
        ProfilingScope scope(cmd, _profilingSampler);
        // What the scope recorded on entry goes out ahead of the draws, and the list is then
        // emptied so that the execute after the block doesn't send it twice.
        context.ExecuteCommandList(*cmd);
        cmd->Clear();
        UseFieldArea(context, renderingData, frame.Area(), kDepthScale);
        context.Clear(ClearFlag::All, Color::Clear());
        // Copied after the clear, which would erase it, and before the pieces that are to meet it.
        if (!state->testsTargetDepth && context.Resolve(_cameraDepthTargetId))
            context.Blit(_cameraDepthTargetId, _metaballDepthRT, _blitCopyDepthMaterial.get(), 0);
        context.DrawGeometry(frame.FieldVertices(), std::span(frame.FieldIndices()).first(frame.DepthIndexCount()),
                            WriteDepthMaterial.Get(), 0);
    }
    context.ExecuteCommandList(*cmd);
    CommandListPool::Release(cmd);
}

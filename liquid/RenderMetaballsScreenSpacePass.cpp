/*
 * Turns the shared frame into the visible liquid in stages: the pieces' fields go into a first
 * target, are resolved into a second, and the result is composited onto the camera's colour
 * target. Set-up requests the two targets, Execute draws and clean-up releases them. The frame
 * must already have been built for this camera by the depth pass's set-up; when it is empty,
 * set-up and Execute return before requesting or drawing anything.
 */
#include "liquid/RenderMetaballsScreenSpacePass.h"

#include <span>

#include "engine/core/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Shader.h"

using namespace engine;

// The class declares the ids ahead of the identifiers made from them, and members are initialised
// in that order, so it must stay so. The camera target given here is a placeholder until set-up.
RenderMetaballsScreenSpacePass::RenderMetaballsScreenSpacePass(const std::string& profilerTag,
                                                               RenderPassEvent event,
                                                               const std::vector<std::string>& shaderTags,
                                                               RenderQueueType renderQueueType,
                                                               std::int32_t layerMask)
    : RenderMetaballsPass(profilerTag, event, renderQueueType, layerMask),
      ShaderTagIdList(ShaderTags(shaderTags)),
      _metaballRTId(Shader::PropertyToID(MetaballRTId)),
      _metaballRT2Id(Shader::PropertyToID(MetaballRT2Id)),
      _metaballDepthRTId(Shader::PropertyToID(MetaballDepthRTId)),
      _metaballRT(RenderTargetIdentifier::Property(_metaballRTId)),
      _metaballRT2(RenderTargetIdentifier::Property(_metaballRT2Id)),
      _metaballDepthRT(RenderTargetIdentifier::Property(_metaballDepthRTId)),
      _cameraTargetId(RenderTargetIdentifier::CameraTarget()) {}

void RenderMetaballsScreenSpacePass::OnCameraSetup(CommandList& cmd, RenderingData& renderingData) {
    // Taken afresh at each set-up, since the colour target belongs to the camera being drawn.
    _cameraTargetId = renderingData.cameraData.cameraColorTarget;
    if (state->frame.Empty()) return;
    // Colour only: the liquid's depth is the depth pass's.
    RenderTextureDescriptor desc = renderingData.cameraData.cameraTargetDescriptor;
    // Changed on a local copy, so the camera's own descriptor keeps its depth and format.
    desc.depthBufferBits = 0;
    // 8 bits a channel: the surface lies at a field of 0.14, well inside the range. Only deep in a
    // moving pile does the sum pass 1 and its colour drift a little; half floats cost a tenth more.
    desc.colorFormat = RenderTextureFormat::RGBA8;
    // Bilinear because the composite enlarges these threefold; point sampling would show the
    // field's texels as steps along the edge.
    cmd.GetTemporaryRT(_metaballRTId, desc, FilterMode::Bilinear);
    cmd.GetTemporaryRT(_metaballRT2Id, desc, FilterMode::Bilinear);
    cmd.SetGlobalFloat(Shader::PropertyToID(MetaballRTScaleId), kFieldScale);
    ConfigureTarget(_metaballRT);
}

void RenderMetaballsScreenSpacePass::Execute(RenderContext& context, RenderingData& renderingData) {
    const LiquidFrame& frame = state->frame;
    if (frame.Empty()) return;
    Material* composite = BlitMaterial.Get();
    // Passes are picked by index and the highest is 2, so the shader needs at least three.
    if (!composite || !composite->GetShader() || composite->GetShader()->PassCount() <= kInteriorPass) {
        if (!reportedNoBlitMaterial_)
            Log::Error(_profilingSampler.Name() +
                       ": no BlitMaterial with a composite, a resolve and an interior pass to draw the liquid with; it is not drawn");
        // Kept for the life of this pass object, so the error is logged once and not at every
        // draw.
        reportedNoBlitMaterial_ = true;
        return;
    }
    CommandList* cmd = CommandListPool::Get(_profilingSampler.Name());
    {
        ProfilingScope scope(cmd, _profilingSampler);
        context.ExecuteCommandList(*cmd);
        cmd->Clear();
        UseFieldArea(context, renderingData, frame.Area(), kFieldScale);
        context.Clear(ClearFlag::Color, Color::Clear());
        DrawFields(context);
        // The fields' colour and light, at their resolution, where the composite reads them.
        context.BindTarget(_metaballRT2);
        UseFieldArea(context, renderingData, frame.Area(), kFieldScale);
        context.DrawGeometry(frame.ResolveVertices(), frame.ResolveIndices(), composite, kResolvePass);
        context.BindTarget(_cameraTargetId);
        // A scissor in field pixels, a third of the camera's, would cut the composite short, so it
        // is lifted before drawing at full resolution.
        context.SetScissor(std::nullopt);
        context.DrawGeometry(frame.CellVertices(), frame.CellIndices(), composite, kCompositePass);
        context.DrawGeometry(frame.InteriorVertices(), frame.InteriorIndices(), composite, kInteriorPass);
    }
    context.ExecuteCommandList(*cmd);
    CommandListPool::Release(cmd);
}

void RenderMetaballsScreenSpacePass::DrawFields(RenderContext& context) {
    const LiquidFrame& frame = state->frame;
    const std::span<const std::uint32_t> indices(frame.FieldIndices());
    for (const LiquidFrame::Batch& b : frame.Batches()) {
        Shader* shader = b.material ? b.material->GetShader() : nullptr;
        const int pass = shader ? shader->FindPass(ShaderTagIdList) : -1;
        // A batch with no material, no shader or no pass matching the tags is left out, and the
        // rest are still drawn.
        if (pass < 0) continue;
        // A batch is a range of the shared index list: with first 6 and count 12, indices 6 to 17
        // are drawn.
        context.DrawGeometry(frame.FieldVertices(), indices.subspan(b.first, b.count), b.material, pass);
    }
}

// The depth target is requested by the depth pass but released here, because the composite still
// reads it after that pass has finished.
void RenderMetaballsScreenSpacePass::OnCameraCleanup(CommandList& cmd) {
    cmd.ReleaseTemporaryRT(_metaballRTId);
    cmd.ReleaseTemporaryRT(_metaballRT2Id);
    cmd.ReleaseTemporaryRT(_metaballDepthRTId);
}

#include "liquid/RenderMetaballsScreenSpacePass.h"

#include <span>
#include <cstdlib>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Shader.h"

using namespace engine;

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
    _cameraTargetId = renderingData.cameraData.cameraColorTarget;
    if (state->frame.Empty()) return;
    // Colour only: the liquid's depth is the depth pass's.
    RenderTextureDescriptor desc = renderingData.cameraData.cameraTargetDescriptor;
    desc.depthBufferBits = 0;
    // The fields in half floats: where many overlap their sum passes 1, and an 8-bit target would
    // cut it there and spoil the colour it divides.
    desc.colorFormat = RenderTextureFormat::RGBA8;
    cmd.GetTemporaryRT(_metaballRTId, desc, FilterMode::Bilinear);
    desc.colorFormat = RenderTextureFormat::RGBA8;
    cmd.GetTemporaryRT(_metaballRT2Id, desc, FilterMode::Bilinear);
    cmd.SetGlobalFloat(Shader::PropertyToID(MetaballRTScaleId), kFieldScale);
    ConfigureTarget(_metaballRT);
}

void RenderMetaballsScreenSpacePass::Execute(RenderContext& context, RenderingData& renderingData) {
    const LiquidFrame& frame = state->frame;
    if (frame.Empty()) return;
    Material* composite = BlitMaterial.Get();
    if (!composite || !composite->GetShader() || composite->GetShader()->PassCount() <= kInteriorPass) {
        if (!reportedNoBlitMaterial_)
            Log::Error(_profilingSampler.Name() +
                       ": no BlitMaterial with a composite, a resolve and an interior pass to draw the liquid with; it is not drawn");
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
        if (!std::getenv("LIQ_NOFIELD")) DrawFields(context);
        // The fields' colour and light, at their resolution, where the composite reads them.
        context.BindTarget(_metaballRT2);
        UseFieldArea(context, renderingData, frame.Area(), kFieldScale);
        if (!std::getenv("LIQ_NORESOLVE")) context.DrawGeometry(frame.ResolveVertices(), frame.ResolveIndices(), composite, kResolvePass);
        context.BindTarget(_cameraTargetId);
        context.SetScissor(std::nullopt);
        if (!std::getenv("LIQ_NOCOMP")) context.DrawGeometry(frame.CellVertices(), frame.CellIndices(), composite, kCompositePass);
        if (!std::getenv("LIQ_NOINT")) context.DrawGeometry(frame.InteriorVertices(), frame.InteriorIndices(), composite, kInteriorPass);
        if (std::getenv("LIQ_PRINT")) { static int n=0; if (n++%100==0) { auto px=[](const std::vector<RenderVertex>& v){ double a=0; for (size_t i=0;i+3<v.size();i+=4) a += (v[i+1].position[0]-v[i].position[0])*(v[i+2].position[1]-v[i].position[1]); return a; }; std::fprintf(stderr,"edge rects %zu px %.0f, interior quads %zu px %.0f, field tris %zu\n", frame.CellVertices().size()/4, px(frame.CellVertices()), frame.InteriorVertices().size()/4, px(frame.InteriorVertices()), frame.FieldIndices().size()/3); } }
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
        if (pass < 0) continue;
        context.DrawGeometry(frame.FieldVertices(), indices.subspan(b.first, b.count), b.material, pass);
    }
}

void RenderMetaballsScreenSpacePass::OnCameraCleanup(CommandList& cmd) {
    cmd.ReleaseTemporaryRT(_metaballRTId);
    cmd.ReleaseTemporaryRT(_metaballRT2Id);
    cmd.ReleaseTemporaryRT(_metaballDepthRTId);
}

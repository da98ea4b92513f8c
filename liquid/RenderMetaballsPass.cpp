/*
 * Gives both liquid passes their object filter, their shader tags and the arithmetic for drawing
 * into the lower-left part of a camera-sized target. UseFieldArea takes viewport and scissor from
 * the same descriptor and scale, so the two stay in step.
 */
#include "liquid/RenderMetaballsPass.h"

#include <cmath>

#include "engine/render/RenderContext.h"

using namespace engine;

// A queue type other than Transparent gets the opaque range. The cast keeps the mask's bits, so a
// mask of -1 picks all 32 layers.
RenderMetaballsPass::RenderMetaballsPass(const std::string& profilerTag, RenderPassEvent event,
                                         RenderQueueType renderQueueType, std::int32_t layerMask)
    : _renderQueueType(renderQueueType),
      _filteringSettings(renderQueueType == RenderQueueType::Transparent ? RenderQueueRange::Transparent()
                                                                          : RenderQueueRange::Opaque(),
                         LayerMask{static_cast<std::uint32_t>(layerMask)}, 0xffffffffu),
      _profilingSampler(profilerTag) {
    renderPassEvent = event;
}

std::vector<ShaderTagId> RenderMetaballsPass::ShaderTags(const std::vector<std::string>& passNames) {
    if (passNames.empty()) return ShaderTagId::Defaults();
    std::vector<ShaderTagId> tags;
    tags.reserve(passNames.size());
    for (const std::string& n : passNames) tags.push_back({n});
    return tags;
}

void RenderMetaballsPass::UseFieldArea(RenderContext& context, const RenderingData& data, Rect area, float scale) {
    const RenderTextureDescriptor& desc = data.cameraData.cameraTargetDescriptor;
    context.SetViewport(FieldViewport(desc, scale));
    context.SetScissor(ToField(area, desc, scale));
}

// Rounded up so that a partial last texel is kept: a width of 1000 at a sixth is 166.7, which
// gives 167.
Rect RenderMetaballsPass::FieldViewport(const RenderTextureDescriptor& desc, float scale) {
    return {0, 0, std::ceil(static_cast<float>(desc.width) * scale), std::ceil(static_cast<float>(desc.height) * scale)};
}

Rect RenderMetaballsPass::ToField(Rect cameraPixels, const RenderTextureDescriptor& desc, float scale) {
    // One texel more on every side: the composite's filtered reads reach that far.
    return cameraPixels.ScaledOutwards(scale, scale, 1, FieldViewport(desc, scale));
}

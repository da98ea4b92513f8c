#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/CommandList.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderingTypes.h"
#include "liquid/LiquidState.h"

// What the liquid's two passes share: the objects they pick (a render-queue type and a layer mask,
// every rendering layer), the profiling name, a render-state block that overrides nothing, and the
// camera's liquid as worked out for both (LiquidState).
class RenderMetaballsPass : public engine::RenderPass {
public:
    RenderMetaballsPass(const std::string& profilerTag, engine::RenderPassEvent event,
                        engine::RenderQueueType renderQueueType, std::int32_t layerMask);

    engine::RenderQueueType _renderQueueType;
    engine::FilteringSettings _filteringSettings;
    engine::ProfilingSampler _profilingSampler;
    engine::RenderStateBlock _renderStateBlock{engine::RenderStateBlock::Nothing};
    std::shared_ptr<LiquidState> state = std::make_shared<LiquidState>();  // the feature's, once created

    // One tag per pass name, or the pipeline's four default tags when none is given.
    static std::vector<engine::ShaderTagId> ShaderTags(const std::vector<std::string>& passNames);

protected:
    // The fields are smooth across a piece: drawn at a third of the resolution, into the lower left
    // of their camera-sized targets, they cost a ninth of the pixels, and the composite, filtering
    // them up to the screen's own resolution ("_MetaballRTScale"), finds the edge within a pixel of
    // where the full resolution would put it. The liquid's depth and its colours' chroma change more
    // slowly still: a sixth ("_MetaballDepthRTScale").
    static constexpr float kFieldScale = 1.0f / 3.0f, kDepthScale = 1.0f / 6.0f;
    static constexpr const char* MetaballRTScaleId = "_MetaballRTScale";
    static constexpr const char* MetaballDepthRTScaleId = "_MetaballDepthRTScale";
    // The part of a target of `desc` that a pass at `scale` fills.
    static engine::Rect FieldViewport(const engine::RenderTextureDescriptor& desc, float scale);
    // Camera pixels to that part's pixels, rounded outwards, within it.
    static engine::Rect ToField(engine::Rect cameraPixels, const engine::RenderTextureDescriptor& desc, float scale);
    // Limits what follows to that part of the bound target and `area` (camera pixels) in it.
    static void UseFieldArea(engine::RenderContext& context, const engine::RenderingData& data, engine::Rect area,
                             float scale);
};

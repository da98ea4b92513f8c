#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "liquid/RenderMetaballsPass.h"

// Works out the camera's liquid for both passes (LiquidFrame) in its set-up, then draws it through
// WriteDepthMaterial into its own target "_MetaballDepthRT" (camera-sized, drawn at a sixth of its
// resolution in the lower left, cleared to transparent black where the liquid is): the liquid's
// depth, which the composite gives the merged surface, and how colourful the colours that meet are. Where the camera's target has no depth of its own,
// the opaque scene's depth is copied in first ("Hidden/BlitToDepth"), so that liquid behind it
// leaves nothing.
class RenderMetaballsDepthPass : public RenderMetaballsPass {
public:
    static constexpr const char* MetaballDepthRTId = "_MetaballDepthRT";

    RenderMetaballsDepthPass(const std::string& profilerTag, engine::RenderPassEvent event,
                             const std::vector<std::string>& shaderTags, engine::RenderQueueType renderQueueType,
                             std::int32_t layerMask);

    std::vector<engine::ShaderTagId> _shaderTagIdList;
    engine::Ref<engine::Material> WriteDepthMaterial;  // set by the feature
    std::shared_ptr<engine::Material> _blitCopyDepthMaterial;
    int _metaballDepthRTId;
    engine::RenderTargetIdentifier _metaballDepthRT;
    engine::RenderTargetIdentifier _cameraDepthTargetId;

    void OnCameraSetup(engine::CommandList& cmd, engine::RenderingData& renderingData) override;
    void Execute(engine::RenderContext& context, engine::RenderingData& renderingData) override;
};

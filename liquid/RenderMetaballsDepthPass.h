#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "liquid/RenderMetaballsPass.h"

// Draws the liquid objects through WriteDepthMaterial into their own target "_MetaballDepthRT"
// (camera-sized, cleared to transparent black), which the composite reads to give the merged
// surface its depth.
class RenderMetaballsDepthPass : public RenderMetaballsPass {
public:
    static constexpr const char* MetaballDepthRTId = "_MetaballDepthRT";

    RenderMetaballsDepthPass(const std::string& profilerTag, engine::RenderPassEvent event,
                             const std::vector<std::string>& shaderTags, engine::RenderQueueType renderQueueType,
                             std::int32_t layerMask);

    std::vector<engine::ShaderTagId> _shaderTagIdList;
    engine::Ref<engine::Material> WriteDepthMaterial;  // set by the feature
    int _metaballDepthRTId;
    engine::RenderTargetIdentifier _metaballDepthRT;

    void OnCameraSetup(engine::CommandList& cmd, engine::RenderingData& renderingData) override;
    void Execute(engine::RenderContext& context, engine::RenderingData& renderingData) override;
};

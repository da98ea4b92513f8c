#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "liquid/RenderMetaballsPass.h"

// Draws the liquid objects with their own materials (each a soft field carrying its colour) into
// "_MetaballRT", depth-tested against the opaque scene copied in from "_CameraDepthTexture", then
// composites that target onto the camera's image through BlitMaterial, which turns the summed
// field into one surface. Only the screen rectangle that holds liquid is touched.
class RenderMetaballsScreenSpacePass : public RenderMetaballsPass {
public:
    static constexpr const char* MetaballRTId = "_MetaballRT";
    static constexpr const char* MetaballDepthRTId = "_MetaballDepthRT";

    RenderMetaballsScreenSpacePass(const std::string& profilerTag, engine::RenderPassEvent event,
                                   const std::vector<std::string>& shaderTags,
                                   engine::RenderQueueType renderQueueType, std::int32_t layerMask);

    std::vector<engine::ShaderTagId> ShaderTagIdList;
    engine::Ref<engine::Material> BlitMaterial;  // set by the feature
    std::shared_ptr<engine::Material> _blitCopyDepthMaterial;
    int _metaballRTId, _metaballDepthRTId;
    engine::RenderTargetIdentifier _metaballRT, _metaballDepthRT;
    engine::RenderTargetIdentifier _cameraTargetId;
    engine::RenderTargetIdentifier _cameraDepthTargetId;

    void OnCameraSetup(engine::CommandList& cmd, engine::RenderingData& renderingData) override;
    void Execute(engine::RenderContext& context, engine::RenderingData& renderingData) override;
    void OnCameraCleanup(engine::CommandList& cmd) override;

private:
    bool reportedNoBlitMaterial_ = false;
    // The composite tests the liquid against the camera target's own depth (the window's, or a
    // target with a depth buffer): then the scene's depth is neither copied nor read.
    bool testsTargetDepth_ = false;
};

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "liquid/RenderMetaballsPass.h"

// Draws the liquid's fields (each piece's quad with its own material: a soft field carrying its
// colour) into "_MetaballRT", resolves them into the liquid's colour and light in "_MetaballRT2"
// (BlitMaterial's pass 1), then composites that onto the camera's image through BlitMaterial's
// pass 0, which finds the surface in the field and gives it the liquid's depth from
// "_MetaballDepthRT"; inside settled liquid its pass 2 draws the colour worked out for it. Only the
// cells of the screen that hold liquid are touched.
class RenderMetaballsScreenSpacePass : public RenderMetaballsPass {
public:
    static constexpr const char* MetaballRTId = "_MetaballRT";
    static constexpr const char* MetaballRT2Id = "_MetaballRT2";
    static constexpr const char* MetaballDepthRTId = "_MetaballDepthRT";
    static constexpr int kCompositePass = 0, kResolvePass = 1, kInteriorPass = 2;

    RenderMetaballsScreenSpacePass(const std::string& profilerTag, engine::RenderPassEvent event,
                                   const std::vector<std::string>& shaderTags,
                                   engine::RenderQueueType renderQueueType, std::int32_t layerMask);

    std::vector<engine::ShaderTagId> ShaderTagIdList;
    engine::Ref<engine::Material> BlitMaterial;  // set by the feature
    int _metaballRTId, _metaballRT2Id, _metaballDepthRTId;
    engine::RenderTargetIdentifier _metaballRT, _metaballRT2, _metaballDepthRT;
    engine::RenderTargetIdentifier _cameraTargetId;

    void OnCameraSetup(engine::CommandList& cmd, engine::RenderingData& renderingData) override;
    void Execute(engine::RenderContext& context, engine::RenderingData& renderingData) override;
    void OnCameraCleanup(engine::CommandList& cmd) override;

private:
    void DrawFields(engine::RenderContext& context);
    bool reportedNoBlitMaterial_ = false;
};

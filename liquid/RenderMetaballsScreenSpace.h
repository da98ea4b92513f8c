#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFeature.h"
#include "engine/render/RenderingTypes.h"
#include "liquid/RenderMetaballsDepthPass.h"
#include "liquid/RenderMetaballsScreenSpacePass.h"

// The liquid pieces as one merged surface: a render feature that adds, to every camera, a depth
// pass (the liquid's depth, through WriteDepthMaterial) and a screen-space pass (the pieces' soft
// fields summed off-screen, depth-tested against the scene, composited through BlitMaterial).
// Which objects are liquid is FilterSettings' choice; how the merge looks is the materials'.
//
//   { "type": "RenderMetaballsScreenSpace", "fields": { "Event": "AfterRenderingOpaques",
//     "FilterSettings": { "renderQueueType": "Transparent", "layerMask": 4 },
//     "BlitMaterial": "assets/Render/LiquidComposite.json",
//     "WriteDepthMaterial": "assets/Render/LiquidDepth.json" } }
class RenderMetaballsScreenSpace : public engine::RenderFeature {
public:
    std::string PassTag = "RenderMetaballsScreenSpace";  // profiling name of both passes
    engine::RenderPassEvent Event = engine::RenderPassEvent::AfterRenderingOpaques;
    engine::ObjectFilterSettings FilterSettings;
    engine::Ref<engine::Material> BlitMaterial;
    engine::Ref<engine::Material> WriteDepthMaterial;

    std::unique_ptr<RenderMetaballsDepthPass> _renderMetaballsDepthPass;
    std::unique_ptr<RenderMetaballsScreenSpacePass> _scriptableMetaballsScreenSpacePass;

    void Create() override;
    void AddRenderPasses(engine::CameraRenderer& renderer, engine::RenderingData& renderingData) override;
    void OnValidate() override;
    bool SaysWhereDepthIsRead() const override { return true; }
};

#pragma once
#include <cstdint>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/RenderFeature.h"
#include "engine/render/RenderingTypes.h"

namespace engine {

// The general-purpose feature: at `event`, draws the renderers its filter picks (queue type, layer
// mask, shader pass names) with their own materials, or all through `overrideMaterial`.
//
//   { "type": "RenderObjects", "fields": { "name": "Outlines", "event": "AfterRenderingOpaques",
//     "filterSettings": { "renderQueueType": "Opaque", "layerMask": 4, "passNames": ["Outline"] },
//     "overrideMaterial": "assets/Render/Outline.json", "overrideMaterialPassIndex": 0 } }
class RenderObjects : public RenderFeature {
public:
    RenderObjects();
    ~RenderObjects() override;

    RenderPassEvent event = RenderPassEvent::AfterRenderingOpaques;
    ObjectFilterSettings filterSettings;
    Ref<Material> overrideMaterial;
    std::int32_t overrideMaterialPassIndex = 0;

    void Create() override;
    void AddRenderPasses(CameraRenderer& renderer, RenderingData& data) override;
    void OnValidate() override;

private:
    class Pass;
    std::unique_ptr<Pass> pass_;
};

// What the game's cameras run: the features, in order, and the pipeline's own choices. Loaded by
// the application from the resource "RenderPipeline" and handed to the render module.
class RenderPipelineAsset : public DataAsset {
public:
    std::vector<Ref<RenderFeature>> features;
    std::int32_t opaqueLayerMask = -1;       // layers the pipeline's own opaque step draws
    std::int32_t transparentLayerMask = -1;  // and its transparent step
    bool requireDepthTexture = false;        // "_CameraDepthTexture" even without a feature
};

}  // namespace engine

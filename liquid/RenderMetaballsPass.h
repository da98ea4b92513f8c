#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/CommandList.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderingTypes.h"

// What the liquid's two passes share: the objects they pick (a render-queue type and a layer mask,
// every rendering layer), the sorting that goes with the queue type, the profiling name, and a
// render-state block that overrides nothing.
class RenderMetaballsPass : public engine::RenderPass {
public:
    RenderMetaballsPass(const std::string& profilerTag, engine::RenderPassEvent event,
                        engine::RenderQueueType renderQueueType, std::int32_t layerMask);

    engine::RenderQueueType _renderQueueType;
    engine::FilteringSettings _filteringSettings;
    engine::ProfilingSampler _profilingSampler;
    engine::RenderStateBlock _renderStateBlock{engine::RenderStateBlock::Nothing};

    // One tag per pass name, or the pipeline's four default tags when none is given.
    static std::vector<engine::ShaderTagId> ShaderTags(const std::vector<std::string>& passNames);

protected:
    // Each picked object's bounds on the camera's image, with margin, in the target's pixels.
    std::vector<engine::Rect> LiquidBoxes(const engine::RenderingData& data) const;
    engine::SortingCriteria Sorting(const engine::RenderingData& data) const;
    // The pixels of the camera's image that the picked objects can touch (their bounds, a few
    // pixels of margin), in the camera target's own pixels; nullopt when none is in view.
    std::optional<engine::Rect> LiquidScreenRect(const engine::RenderingData& data) const;
    // The rectangle that holds all these boxes; nullopt for none.
    static std::optional<engine::Rect> Enclosing(const std::vector<engine::Rect>& boxes);
    // Their enclosing rectangle without the parts no box reaches (cells of 32 pixels): where a
    // full-screen step is costly per pixel, it runs only there.
    static std::vector<engine::Rect> Areas(const std::vector<engine::Rect>& boxes);

    // The fields and the liquid's depth are smooth across a piece: drawn at a third of the
    // resolution, into the lower left of their camera-sized targets, they cost a ninth of the
    // pixels, and the composite reads them filtered at the screen's own resolution
    // ("_MetaballRTScale"). At half resolution the surface looked the same and cost 15% more.
    static constexpr float kFieldScale = 1.0f / 3.0f;
    static constexpr const char* MetaballRTScaleId = "_MetaballRTScale";
    // The part of a target of `desc` that the fields fill.
    static engine::Rect FieldViewport(const engine::RenderTextureDescriptor& desc);
    // Camera pixels to the fields' pixels, rounded outwards, within the fields' part of the target.
    static engine::Rect ToField(engine::Rect cameraPixels, const engine::RenderTextureDescriptor& desc);
    // Limits what follows to the fields' part of the bound target and `area` (camera pixels) in
    // it, and clears that to transparent black, colour and depth.
    static void ClearFieldArea(engine::CommandList& cmd, engine::RenderContext& context,
                               const engine::RenderingData& data, engine::Rect area);
};

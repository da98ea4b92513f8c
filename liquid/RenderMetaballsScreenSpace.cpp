#include "liquid/RenderMetaballsScreenSpace.h"

#include "engine/core/Log.h"
#include "engine/render/Shader.h"

using namespace engine;

void RenderMetaballsScreenSpace::Create() {
    const ObjectFilterSettings& f = FilterSettings;
    _renderMetaballsDepthPass =
        std::make_unique<RenderMetaballsDepthPass>(PassTag, Event, f.passNames, f.renderQueueType, f.layerMask);
    _renderMetaballsDepthPass->WriteDepthMaterial = WriteDepthMaterial;
    _scriptableMetaballsScreenSpacePass = std::make_unique<RenderMetaballsScreenSpacePass>(
        PassTag, Event, f.passNames, f.renderQueueType, f.layerMask);
    _scriptableMetaballsScreenSpacePass->BlitMaterial = BlitMaterial;
    // One liquid for both: the depth pass works it out, the screen-space pass draws it too.
    _scriptableMetaballsScreenSpacePass->state = _renderMetaballsDepthPass->state;
}

void RenderMetaballsScreenSpace::AddRenderPasses(CameraRenderer& renderer, RenderingData&) {
    // What the passes' own geometry is drawn to meet: the composite's surface, opacity and chroma,
    // and the colliders that can hold liquid (all but the liquid's own).
    LiquidFrame::Look& look = _renderMetaballsDepthPass->state->look;
    if (const Material* m = BlitMaterial.Get()) {
        look.threshold = m->GetFloat("_Threshold");
        look.opacity = m->GetFloat("_Opacity");
        look.maxChroma = m->GetFloat("_MaxChroma");
    }
    look.wallLayers = ~static_cast<std::uint32_t>(FilterSettings.layerMask);
    renderer.EnqueuePass(_renderMetaballsDepthPass.get());
    renderer.EnqueuePass(_scriptableMetaballsScreenSpacePass.get());
}

void RenderMetaballsScreenSpace::OnValidate() {
    auto check = [this](const Ref<Material>& m, const char* field, int passes) {
        if (!m) {
            Log::Error(Path() + ": " + field + " is missing; the liquid cannot be drawn without it");
            return;
        }
        if (Shader* s = m->GetShader(); s && s->PassCount() < passes)
            Log::Error(Path() + ": " + field + "'s shader has " + std::to_string(s->PassCount()) + " passes, not " +
                       std::to_string(passes));
    };
    check(BlitMaterial, "BlitMaterial", 3);  // the composite, the resolve and the interior
    check(WriteDepthMaterial, "WriteDepthMaterial", 1);
    if (FilterSettings.layerMask == 0)
        Log::Error(Path() + ": FilterSettings.layerMask picks no layer, so no liquid is drawn");
}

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
}

void RenderMetaballsScreenSpace::AddRenderPasses(CameraRenderer& renderer, RenderingData&) {
    renderer.EnqueuePass(_renderMetaballsDepthPass.get());
    renderer.EnqueuePass(_scriptableMetaballsScreenSpacePass.get());
}

void RenderMetaballsScreenSpace::OnValidate() {
    auto check = [this](const Ref<Material>& m, const char* field) {
        if (!m) {
            Log::Error(Path() + ": " + field + " is missing; the liquid cannot be drawn without it");
            return;
        }
        if (Shader* s = m->GetShader(); s && s->PassCount() < 1)
            Log::Error(Path() + ": " + field + "'s shader has no pass 0");
    };
    check(BlitMaterial, "BlitMaterial");
    check(WriteDepthMaterial, "WriteDepthMaterial");
    if (FilterSettings.layerMask == 0)
        Log::Error(Path() + ": FilterSettings.layerMask picks no layer, so no liquid is drawn");
}

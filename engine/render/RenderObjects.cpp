/*
 * Adds one extra draw of filtered, visible renderers to a camera's frame. Create builds the pass
 * once, AddRenderPasses refreshes its event and name and queues it for each camera, and Execute
 * turns the feature's fields into draw settings. The pass reads those fields through a reference,
 * so a changed filter or material applies at the next draw without another Create.
 */
#include "engine/render/RenderObjects.h"

#include "engine/core/Log.h"
#include "engine/render/CommandList.h"
#include "engine/render/Shader.h"

namespace engine {

class RenderObjects::Pass : public RenderPass {
public:
    explicit Pass(const RenderObjects& owner) : owner_(owner) {}
    void Execute(RenderContext& context, RenderingData& data) override {
        const ObjectFilterSettings& f = owner_.filterSettings;
        DrawingSettings drawing;
        drawing.shaderTags = f.ShaderTags();
        drawing.sorting = f.renderQueueType == RenderQueueType::Transparent
                              ? SortingCriteria::CommonTransparent
                              : SortingCriteria::CommonOpaque;
        drawing.overrideMaterial = owner_.overrideMaterial.Get();
        drawing.overrideMaterialPassIndex = owner_.overrideMaterialPassIndex;
        const FilteringSettings filter(f.QueueRange(), LayerMask{static_cast<std::uint32_t>(f.layerMask)});
        Profiler::Begin(profilingName);
        context.DrawRenderers(data, drawing, filter);
        Profiler::End(profilingName);
    }

private:
    const RenderObjects& owner_;
};

RenderObjects::RenderObjects() = default;
RenderObjects::~RenderObjects() = default;

void RenderObjects::Create() {
    // A repeated call keeps the existing pass, so pointers to it stay valid.
    if (!pass_) pass_ = std::make_unique<Pass>(*this);
}

void RenderObjects::AddRenderPasses(CameraRenderer& renderer, RenderingData&) {
    if (!pass_) return;
    pass_->renderPassEvent = event;
    pass_->profilingName = name.empty() ? std::string("RenderObjects") : name;
    renderer.EnqueuePass(pass_.get());
}

void RenderObjects::OnValidate() {
    const Material* m = overrideMaterial.Get();
    Shader* shader = m ? m->GetShader() : nullptr;
    // Valid indexes run from 0 to PassCount() - 1: with 2 passes, 2 is reported. Without a
    // material or shader there is nothing to check against.
    if (m && shader && (overrideMaterialPassIndex < 0 || overrideMaterialPassIndex >= shader->PassCount()))
        Log::Error(Path() + ": overrideMaterialPassIndex " + std::to_string(overrideMaterialPassIndex) +
                   " is not a pass of the override material's shader (it has " +
                   std::to_string(shader->PassCount()) + ")");
}

}  // namespace engine

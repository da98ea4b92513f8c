#pragma once
#include <string>
#include <vector>

#include "engine/render/RenderContext.h"
#include "engine/render/RenderPass.h"
#include "engine/scene/DataAsset.h"

namespace engine {

// The camera being rendered, as features see it: they queue their passes on it.
class CameraRenderer {
public:
    void EnqueuePass(RenderPass* pass);  // transient: the feature owns its passes
    const std::vector<RenderPass*>& QueuedPasses() const { return queued_; }
    RenderTargetIdentifier CameraColorTarget() const { return RenderTargetIdentifier::CameraTarget(); }
    void Reset() { queued_.clear(); }

private:
    std::vector<RenderPass*> queued_;
};

// A plug-in of the render pipeline: Create() once when a pipeline takes it, AddRenderPasses() for
// every camera every frame. Features are data assets of registered types with authored fields,
// listed by the pipeline asset (content/resources/RenderPipeline.json); see RenderObjects for one.
class RenderFeature : public DataAsset {
public:
    virtual void Create() = 0;
    virtual void AddRenderPasses(CameraRenderer& renderer, RenderingData& data) = 0;
    // True when its passes say where they read "_CameraDepthTexture" (CameraData::ReadDepthTexture);
    // the others get all of it.
    virtual bool SaysWhereDepthIsRead() const { return false; }

    std::string name;      // authored: shown in profiling
    bool isActive = true;  // authored: off adds no passes
};

}  // namespace engine

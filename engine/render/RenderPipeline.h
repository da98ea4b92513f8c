#pragma once
#include <memory>
#include <vector>

#include "engine/render/RenderContext.h"
#include "engine/render/RenderFeature.h"
#include "engine/render/RenderPass.h"

namespace engine {

class Camera;

// Renders each camera: clear, opaque objects (event 250), the camera depth texture
// "_CameraDepthTexture" (at 300, before the features' passes there), transparent objects (450),
// with the features' passes at their events; at equal events the pipeline's own steps go first.
class RenderPipeline {
public:
    RenderPipeline();
    ~RenderPipeline();

    // Takes the feature and runs its Create() at once.
    RenderFeature* AddFeature(std::unique_ptr<RenderFeature> feature);
    template <typename T, typename... Args>
    T* AddFeature(Args&&... args) {
        return static_cast<T*>(AddFeature(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    void RemoveFeature(RenderFeature* feature);
    const std::vector<std::unique_ptr<RenderFeature>>& Features() const { return features_; }

    // Layers the pipeline's own opaque and transparent steps draw (features may draw others).
    LayerMask opaqueLayerMask = LayerMask::Everything();
    LayerMask transparentLayerMask = LayerMask::Everything();
    // Make "_CameraDepthTexture" even when no feature is active.
    bool requireDepthTexture = false;

    // Renders `camera` into the context's camera target.
    void RenderCamera(Camera& camera, RenderContext& context);

private:
    std::vector<std::unique_ptr<RenderFeature>> features_;
    std::vector<std::unique_ptr<RenderPass>> builtins_;
    CameraRenderer renderer_;
    std::unique_ptr<RenderTexture> depthCopy_;
};

}  // namespace engine

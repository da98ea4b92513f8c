#pragma once
#include <memory>
#include <vector>

#include "engine/render/RenderContext.h"
#include "engine/render/RenderFeature.h"
#include "engine/render/RenderPass.h"

namespace engine {

class Camera;
class RenderPipelineAsset;

// Renders each camera: clear, opaque objects (event 250), the camera depth texture
// "_CameraDepthTexture" (at 300, before the features' passes there), transparent objects (450),
// with the features' passes at their events; at equal events the pipeline's own steps go first.
class RenderPipeline {
public:
    RenderPipeline();
    ~RenderPipeline();

    // Takes the asset's features (in its order) and choices; runs each feature's Create() at once.
    // The features stay the content's: the pipeline holds them by handle.
    void Use(const RenderPipelineAsset& asset);
    // A feature made in code (tests, tools); the game's come from its pipeline asset.
    RenderFeature* AddFeature(std::unique_ptr<RenderFeature> feature);
    template <typename T, typename... Args>
    T* AddFeature(Args&&... args) {
        return static_cast<T*>(AddFeature(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    void RemoveFeature(RenderFeature* feature);
    // The live features, in running order (transient).
    std::vector<RenderFeature*> Features() const;

    // Layers the pipeline's own opaque and transparent steps draw (features may draw others).
    LayerMask opaqueLayerMask = LayerMask::Everything();
    LayerMask transparentLayerMask = LayerMask::Everything();
    // Make "_CameraDepthTexture" even when no feature is active.
    bool requireDepthTexture = false;

    // Renders `camera` into the context's camera target.
    // `hidden`: target pixels painted over afterwards (opaque UI); the scene is not drawn there.
    void RenderCamera(Camera& camera, RenderContext& context, const std::vector<Rect>& hidden = {});

private:
    std::vector<Ref<RenderFeature>> features_;
    std::vector<std::unique_ptr<RenderFeature>> owned_;  // the ones made in code
    std::vector<std::unique_ptr<RenderPass>> builtins_;
    CameraRenderer renderer_;
    std::unique_ptr<RenderTexture> depthCopy_;
};

}  // namespace engine

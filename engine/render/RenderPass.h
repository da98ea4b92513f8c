#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/render/CommandList.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderingTypes.h"

namespace engine {

// One step of a camera's frame, queued by a render feature. For each camera: OnCameraSetup of every
// queued pass before the camera renders, then each pass's Execute at its event (its configured
// target bound and cleared first), then OnCameraCleanup of every pass.
class RenderPass {
public:
    virtual ~RenderPass() = default;

    RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;

    virtual void OnCameraSetup(CommandList& cmd, RenderingData& data);
    virtual void Execute(RenderContext& context, RenderingData& data) = 0;
    virtual void OnCameraCleanup(CommandList& cmd);

    // Where Execute draws; the camera's target unless set (during set-up).
    void ConfigureTarget(RenderTargetIdentifier color);
    void ConfigureTarget(RenderTargetIdentifier color, RenderTargetIdentifier depth);
    void ConfigureClear(ClearFlag flags, Color color);

    // The pipeline's view of the configuration (reset before each camera's set-up).
    bool HasConfiguredTarget() const { return hasTarget_; }
    RenderTargetIdentifier ConfiguredColor() const { return color_; }
    RenderTargetIdentifier ConfiguredDepth() const { return depth_; }
    bool HasSeparateDepth() const { return separateDepth_; }
    ClearFlag ConfiguredClearFlags() const { return clearFlags_; }
    Color ConfiguredClearColor() const { return clearColor_; }
    void ResetConfiguration();

    // Profiling name of the pass's work ("RenderObjectsPass" unless a pass names itself).
    std::string profilingName = "RenderObjectsPass";

private:
    bool hasTarget_ = false, separateDepth_ = false;
    RenderTargetIdentifier color_, depth_;
    ClearFlag clearFlags_ = ClearFlag::None;
    Color clearColor_ = Color::Clear();
};

}  // namespace engine

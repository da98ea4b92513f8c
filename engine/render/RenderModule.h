#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderPipeline.h"

namespace engine {

class RenderTexture;
class UiRenderer;

// Draws the frame: every camera of the loaded scenes (by depth) through the pipeline, the UI canvases
// over them, then (GUI pass) the immediate-mode GUI: OnGUI of components and the debug panels.
// Does nothing without a GL context, so logic-only runs can add it too.
class RenderModule : public RuntimeModule {
public:
    RenderModule();
    ~RenderModule() override;

    void OnRender(Runtime& runtime) override;
    void OnGui(Runtime& runtime) override;

    RenderPipeline& Pipeline() { return pipeline_; }
    RenderContext& Context() { return context_; }
    // The window's framebuffer as the cameras' target (drawable-sized); made by the first frame.
    RenderTexture* FrameTarget() const { return frame_.get(); }
    // The immediate-mode GUI pass runs only with this on (the display sets it up).
    bool guiEnabled = true;

    // The runtime's render module, added on first use.
    static RenderModule& Get(Runtime& runtime);

private:
    RenderPipeline pipeline_;
    RenderContext context_;
    std::unique_ptr<RenderTexture> frame_;
    std::unique_ptr<UiRenderer> ui_;
};

}  // namespace engine

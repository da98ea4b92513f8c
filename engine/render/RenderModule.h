#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderPipeline.h"

namespace engine {

class Camera;
class RenderPipelineAsset;
struct UiDrawItem;
class RenderTexture;
class UiRenderer;

// Draws the frame: every enabled camera (by depth) through the pipeline, then the UI canvases
// over them. Does nothing without a GL context, so logic-only runs can install it too.
class RenderModule : public RuntimeModule {
public:
    static constexpr Phase kPhase = Phase::Rendering;

    // The pipeline's own steps only.
    RenderModule();
    // The pipeline the asset describes (the game's: the resource kPipelineResource).
    explicit RenderModule(const RenderPipelineAsset& pipeline);
    ~RenderModule() override;

    static constexpr const char* kPipelineResource = "RenderPipeline";

    void Run(Runtime& runtime) override;

    RenderPipeline& Pipeline() { return pipeline_; }
    RenderContext& Context() { return context_; }
    // The window's framebuffer as the cameras' target (drawable-sized); made by the first frame.
    RenderTexture* FrameTarget() const { return frame_.get(); }

    // Frames that showed the dimmed level from the kept picture, since the module was made.
    std::uint64_t StillFramesShown() const { return stillShown_; }

private:
    // Every camera into `target` (the window's framebuffer or the kept picture), skipping what
    // `hidden` covers.
    void DrawCameras(const std::vector<Camera*>& cameras, RenderTexture* target, const std::vector<Rect>& hidden);
    // UI items over the window's framebuffer.
    void DrawUi(std::span<const UiDrawItem> items, int w, int h);
    // Shows the kept picture of the dimmed level under `over`, the UI still to be drawn.
    void CopyStill(std::span<const UiDrawItem> over, int w, int h);

    RenderPipeline pipeline_;
    RenderContext context_;
    std::unique_ptr<RenderTexture> frame_;
    std::unique_ptr<UiRenderer> ui_;
    // The level under a full-screen dim (an outcome card's), drawn once and shown again while the
    // digest of what it draws stays the same: a card over a still level costs its own pixels.
    std::unique_ptr<RenderTexture> still_;
    std::uint64_t stillDigest_ = 0, lastDigest_ = 0;  // the kept picture's, last frame's
    bool stillKept_ = false, lastDimmed_ = false;
    std::uint64_t stillShown_ = 0;
};

// The immediate-mode GUI pass: OnGUI of started, enabled components, then the overlays (the
// debug views' panels), drawn over the frame when a display is open (OnGUI runs without one too,
// so that its bookkeeping of styles and rectangles still happens).
// As a listener of the display's events it claims the mouse and keys the GUI wants.
class GuiModule : public RuntimeModule, public PlatformEventListener {
public:
    static constexpr Phase kPhase = Phase::Gui;
    void Run(Runtime& runtime) override;
    void OnPlatformEvent(const PlatformEvent& event, const Display& display, EventClaims& claims) override;
    // Drawn after OnGUI, in the order added, each frame for the rest of the run.
    void AddOverlay(std::function<void()> draw) { overlays_.push_back(std::move(draw)); }
    // Off: OnGUI still runs, nothing is drawn.
    bool drawEnabled = true;

private:
    std::vector<std::function<void()>> overlays_;
};

}  // namespace engine

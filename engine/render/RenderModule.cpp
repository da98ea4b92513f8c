#include "engine/render/RenderModule.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameDigest.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Gui.h"
#include "engine/render/RenderObjects.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Canvas.h"

namespace engine {

RenderModule::RenderModule() : ui_(std::make_unique<UiRenderer>()) {}
RenderModule::RenderModule(const RenderPipelineAsset& pipeline) : RenderModule() {
    pipeline_.Use(pipeline);
}
RenderModule::~RenderModule() = default;

void RenderModule::Run(Runtime&) {
    if (!GraphicsDevice::Available()) return;
    Profiler::BeginFrame();
    GraphicsDevice::ResetDrawCalls();
    const int w = Screen::Width(), h = Screen::Height();
    // Cameras draw straight into the window's framebuffer: on a software rasteriser a full-screen
    // copy per frame costs as much as the sprites.
    if (!frame_ || frame_->Width() != w || frame_->Height() != h) {
        frame_ = RenderTexture::ForWindow(w, h);
        frame_->SetName("Window");
    }
    ShaderFrameState::Current().time = Time::Seconds();

    auto cameras = Camera::AllCameras();
    // Nothing drawn shows black, not last frame; a first camera clearing the whole screen does it.
    const bool covered = !cameras.empty() && cameras.front()->clearFlags == CameraClearFlags::SolidColor &&
                         !cameras.front()->targetTexture && cameras.front()->rect == engine::Rect{0, 0, 1, 1};
    GraphicsDevice::BindWindow(w, h);

    // The UI is laid out first: what its opaque panels cover, the cameras need not draw.
    const std::vector<UiDrawItem> ui = Canvas::BuildAllDrawLists();
    const std::optional<std::size_t> dim = UiRenderer::FullScreenDim(ui, w, h);
    // A dim over the whole screen: the level and the UI under it are the same picture every frame
    // while nothing in them changes, so it is drawn once and copied while the card above animates.
    // It is kept only once the level has been still for a frame: while it moves, the copy is waste.
    const std::span<const UiDrawItem> under(ui.data(), dim ? *dim + 1 : 0);
    const std::span<const UiDrawItem> over(ui.data() + under.size(), ui.size() - under.size());
    const std::uint64_t digest = dim ? FrameDigest::OfFrame(cameras, under) : 0;
    const bool still = dim && lastDimmed_ && digest == lastDigest_;
    lastDimmed_ = dim.has_value();
    lastDigest_ = digest;
    if (!still) {
        stillKept_ = false;
        if (!covered) GraphicsDevice::ClearWindow(Color::Black());
        DrawCameras(cameras, frame_.get(), UiRenderer::OpaqueAreas(ui));
        DrawUi(ui, w, h);
        return;
    }
    if (!(stillKept_ && still_->Width() == w && still_->Height() == h && digest == stillDigest_)) {
        if (!still_ || still_->Width() != w || still_->Height() != h) {
            still_ = std::make_unique<RenderTexture>(RenderTextureDescriptor{w, h, RenderTextureFormat::RGBA8, 24});
            still_->SetName("Dimmed level");
        }
        GraphicsDevice::BindTarget(*still_);
        if (!covered) GraphicsDevice::ClearWindow(Color::Black());
        // What the card covers now may show once it moves: the kept picture is whole.
        DrawCameras(cameras, still_.get(), UiRenderer::OpaqueAreas(under));
        Profiler::Begin("UI");
        GraphicsDevice::BindTarget(*still_);
        ui_->Draw(under, w, h);
        Profiler::End("UI");
        stillKept_ = true;
        stillDigest_ = digest;
    } else {
        ++stillShown_;
    }
    CopyStill(over, w, h);
    DrawUi(over, w, h);
}

void RenderModule::CopyStill(std::span<const UiDrawItem> over, int w, int h) {
    // The card's opaque middle paints over the copy at once: its whole pixels are left out of it.
    std::optional<Rect> card;
    for (const Rect& r : UiRenderer::OpaqueAreas(over))
        if (!card || r.width * r.height > card->width * card->height) card = r;
    const Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
    if (!card) {
        GraphicsDevice::CopyToWindow(*still_);
        return;
    }
    const float x0 = std::ceil(card->XMin()), y0 = std::ceil(card->YMin());
    const Rect inside{x0, y0, std::floor(card->XMax()) - x0, std::floor(card->YMax()) - y0};
    for (const Rect& band : screen.Without(inside)) GraphicsDevice::CopyToWindow(*still_, band);
}

void RenderModule::DrawUi(std::span<const UiDrawItem> items, int w, int h) {
    Profiler::Begin("UI");
    GraphicsDevice::BindWindow(w, h);
    ui_->Draw(items, w, h);
    Profiler::End("UI");
    GraphicsDevice::BindWindow(w, h);
}

void RenderModule::DrawCameras(const std::vector<Camera*>& cameras, RenderTexture* target,
                               const std::vector<Rect>& hidden) {
    for (Camera* camera : cameras) {
        RenderTexture* into = camera->targetTexture ? camera->targetTexture : target;
        context_.SetCameraTarget(into, camera->PixelRect());
        pipeline_.RenderCamera(*camera, context_, into == target ? hidden : std::vector<Rect>{});
    }
}

void GuiModule::OnPlatformEvent(const PlatformEvent& event, const Display&, EventClaims& claims) {
    bool mouse = false, keys = false;
    Gui::ProcessEvent(event, mouse, keys);
    claims.mouse = claims.mouse || mouse;
    claims.keyboard = claims.keyboard || keys;
}

void GuiModule::Run(Runtime& runtime) {
    const bool gui = drawEnabled && GraphicsDevice::Available() && Display::Current() &&
                     (Gui::Active() || Gui::Initialise(*Display::Current()));
    if (gui) Gui::BeginFrame();
    // OnGUI runs even without a display, so that its bookkeeping (styles, rectangles) still happens.
    runtime.DispatchGui();
    for (const auto& draw : overlays_) draw();
    if (gui) Gui::EndFrame();
}

}  // namespace engine

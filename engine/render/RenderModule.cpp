#include "engine/render/RenderModule.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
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
    if (!covered) GraphicsDevice::ClearWindow(Color::Black());

    // The UI is laid out first: what its opaque panels cover, the cameras need not draw.
    const std::vector<UiDrawItem> ui = Canvas::BuildAllDrawLists();
    const std::vector<Rect> hidden = UiRenderer::OpaqueAreas(ui);
    for (Camera* camera : cameras) {
        RenderTexture* target = camera->targetTexture ? camera->targetTexture : frame_.get();
        context_.SetCameraTarget(target, camera->PixelRect());
        pipeline_.RenderCamera(*camera, context_, target == frame_.get() ? hidden : std::vector<Rect>{});
    }

    Profiler::Begin("UI");
    GraphicsDevice::BindWindow(w, h);
    ui_->Draw(ui, w, h);
    Profiler::End("UI");
    GraphicsDevice::BindWindow(w, h);
}

void GuiModule::OnPlatformEvent(const SDL_Event& event, const Display&, EventClaims& claims) {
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

#include "engine/render/RenderModule.h"

#include <epoxy/gl.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugOptionsPanel.h"
#include "engine/platform/Display.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Gui.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Canvas.h"

namespace engine {

RenderModule::RenderModule() : ui_(std::make_unique<UiRenderer>()) {}
RenderModule::~RenderModule() = default;

void RenderModule::Run(Runtime& runtime) {
    if (!GraphicsDevice::Available()) return;
    std::vector<const ParticleEmitter*> emitters;
    for (ParticleEmitter* e : runtime.Tracked<ParticleEmitter>())
        if (e->ParticleCount() > 0) emitters.push_back(e);
    pipeline_.SetParticleEmitters(std::move(emitters));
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
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    if (!covered) {
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xff);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    for (Camera* camera : cameras) {
        RenderTexture* target = camera->targetTexture ? camera->targetTexture : frame_.get();
        context_.SetCameraTarget(target, camera->PixelRect());
        pipeline_.RenderCamera(*camera, context_);
    }
    pipeline_.SetParticleEmitters({});

    Profiler::Begin("UI");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ui_->Draw(Canvas::BuildAllDrawLists(), w, h);
    Profiler::End("UI");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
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
    DebugOptionsPanel::Draw();
    if (gui) Gui::EndFrame();
}

}  // namespace engine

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
#include "engine/render/Display.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Gui.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Canvas.h"

namespace engine {

RenderModule::RenderModule() : ui_(std::make_unique<UiRenderer>()) {}
RenderModule::~RenderModule() = default;

RenderModule& RenderModule::Get(Runtime& runtime) {
    if (auto* m = runtime.GetModule<RenderModule>()) return *m;
    return *runtime.AddModule(std::make_unique<RenderModule>());
}

void RenderModule::OnRender(Runtime& runtime) {
    if (!GraphicsDevice::Available()) return;
    std::vector<const ParticleEmitter*> emitters;
    for (Scene* scene : runtime.Scenes())
        for (SceneObject* root : scene->Roots())
            for (ParticleEmitter* e : root->GetComponentsInChildren<ParticleEmitter>())
                if (e->Enabled() && e->ParticleCount() > 0) emitters.push_back(e);
    pipeline_.SetParticleEmitters(std::move(emitters));
    Profiler::BeginFrame();
    GraphicsDevice::ResetDrawCalls();
    const int w = Screen::Width(), h = Screen::Height();
    if (!frame_ || frame_->Width() != w || frame_->Height() != h) {
        frame_ =
            std::make_unique<RenderTexture>(RenderTextureDescriptor{w, h, RenderTextureFormat::RGBA8, 24});
        frame_->SetName("Frame");
    }
    ShaderFrameState::Current().time = Time::Seconds();

    // Nothing drawn shows black, not last frame.
    glBindFramebuffer(GL_FRAMEBUFFER, frame_->Framebuffer());
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    for (Camera* camera : Camera::AllCameras()) {
        RenderTexture* target = camera->targetTexture ? camera->targetTexture : frame_.get();
        context_.SetCameraTarget(target, camera->PixelRect());
        pipeline_.RenderCamera(*camera, context_);
    }
    pipeline_.SetParticleEmitters({});

    Profiler::Begin("UI");
    glBindFramebuffer(GL_FRAMEBUFFER, frame_->Framebuffer());
    ui_->Draw(Canvas::BuildAllDrawLists(), w, h);
    Profiler::End("UI");

    // Onto the window (or the off-screen surface).
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const int dw = Display::Current() ? Display::Current()->DrawableWidth() : w;
    const int dh = Display::Current() ? Display::Current()->DrawableHeight() : h;
    glBlitFramebuffer(0, 0, w, h, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderModule::OnGui(Runtime& runtime) {
    const bool gui = guiEnabled && GraphicsDevice::Available() && Display::Current() &&
                     (Gui::Active() || Gui::Initialise(*Display::Current()));
    if (gui) Gui::BeginFrame();
    // OnGUI runs even without a display, so that its bookkeeping (styles, rectangles) still happens.
    runtime.DispatchGui();
    DebugOptionsPanel::Draw();
    if (gui) Gui::EndFrame();
}

}  // namespace engine

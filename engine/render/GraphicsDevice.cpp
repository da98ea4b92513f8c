/*
 * Keeps the OpenGL state and the few small objects that all drawing shares, and translates the
 * engine's render state into GL calls. The vertex array and the two one-pixel textures are made on
 * first use and belong to one context generation; Bind compares generations before they are handed
 * out and forgets them when the context has changed. The remaining calls act directly on the
 * current context, so one must exist before they are used.
 */
#include "engine/render/GraphicsDevice.h"

#include <epoxy/gl.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/platform/Display.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// What the device made, and the context generation it made it in.
std::uint32_t g_bound = 0;
// 0 means not made yet, as GL never hands out 0 as a vertex array name.
unsigned g_vao = 0;
std::unique_ptr<Texture> g_white, g_black;

// Runs when the display closes. The vertex array is deleted only if its context generation is
// still the current one, since the same number could name something else in another context.
void Release() {
    if (g_vao && g_bound == Display::ContextGeneration()) glDeleteVertexArrays(1, &g_vao);
    g_vao = 0;
    g_white.reset();
    g_black.reset();
}

// The extension query needs a current context and its answer can differ between contexts, so it is
// asked once per generation and remembered.
bool HasDebugGroups() {
    static std::uint32_t checkedGeneration = 0;
    static bool has = false;
    if (checkedGeneration != Display::ContextGeneration()) {
        checkedGeneration = Display::ContextGeneration();
        has = Display::Current() && epoxy_has_gl_extension("GL_KHR_debug");
    }
    return has;
}

// A new context: what was made in the old one went with it.
void Bind() {
    const std::uint32_t generation = Display::ContextGeneration();
    if (g_bound == generation) return;
    // Zeroed without a GL delete: the old name means nothing in the new context and might match an
    // object made there.
    g_vao = 0;
    g_white.reset();
    g_black.reset();
    g_bound = generation;
    // Reached once per generation, so Release is registered once for each new context.
    if (Display* d = Display::Current()) d->OnClose(Release);
}

GLenum ToGl(CompareFunction f) {
    switch (f) {
        case CompareFunction::Never:
            return GL_NEVER;
        case CompareFunction::Less:
            return GL_LESS;
        case CompareFunction::Equal:
            return GL_EQUAL;
        case CompareFunction::LessEqual:
            return GL_LEQUAL;
        case CompareFunction::Greater:
            return GL_GREATER;
        case CompareFunction::NotEqual:
            return GL_NOTEQUAL;
        case CompareFunction::GreaterEqual:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}
GLenum ToGl(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        default:
            return GL_DST_COLOR;
    }
}
// The saturating operations map to GL_INCR and GL_DECR, which stop at the ends of the range; the
// GL variants that wrap around are not used. Values without a case keep the stored stencil.
GLenum ToGl(StencilOp op) {
    switch (op) {
        case StencilOp::Zero:
            return GL_ZERO;
        case StencilOp::Replace:
            return GL_REPLACE;
        case StencilOp::IncrementSaturate:
            return GL_INCR;
        case StencilOp::DecrementSaturate:
            return GL_DECR;
        case StencilOp::Invert:
            return GL_INVERT;
        default:
            return GL_KEEP;
    }
}
}  // namespace

bool GraphicsDevice::Available() {
    if (!Display::Current()) return false;
    Bind();
    return true;
}
std::uint32_t GraphicsDevice::Generation() {
    return Display::ContextGeneration();
}
std::int64_t GraphicsDevice::DrawCalls() {
    return drawCalls_;
}

// A core profile context refuses to draw with no vertex array bound, even when the shader reads no
// attributes.
unsigned GraphicsDevice::FullScreenVao() {
    Bind();
    if (!g_vao) glGenVertexArrays(1, &g_vao);
    return g_vao;
}

// The reference stays good only until the context closes or changes, so fetch it again rather than
// storing it.
Texture& GraphicsDevice::WhiteTexture() {
    Bind();
    if (!g_white) g_white = Texture::FromPixels(1, 1, {255, 255, 255, 255});
    return *g_white;
}

// Alpha is 0 too, so this is transparent black, not opaque black.
Texture& GraphicsDevice::BlackTexture() {
    Bind();
    if (!g_black) g_black = Texture::FromPixels(1, 1, {0, 0, 0, 0});
    return *g_black;
}

// The viewport is not part of the framebuffer binding, so it is set with it; otherwise the last
// target's size would still apply.
void GraphicsDevice::BindWindow(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

void GraphicsDevice::BindTarget(RenderTexture& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
    glViewport(0, 0, target.Width(), target.Height());
}

void GraphicsDevice::CopyToWindow(RenderTexture& source, std::optional<Rect> pixels) {
    const unsigned fbo = source.Framebuffer();  // made before binding
    // A blit obeys the scissor of the framebuffer it writes to, which is how the copy is limited
    // to `pixels`.
    SetScissor(pixels);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and destination rectangles are equal, so each pixel lands on its own place with no
    // scaling.
    glBlitFramebuffer(0, 0, source.Width(), source.Height(), 0, 0, source.Width(), source.Height(),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binds the window for both reading and drawing again, so later draws do not read from
    // `source`.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    CountDrawCall();
}

void GraphicsDevice::ClearWindow(Color color) {
    // glClear obeys the scissor and the write masks. After an ApplyState with depth writes off,
    // for example, the depth buffer would stay uncleared unless its mask were opened first.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GraphicsDevice::SetViewport(int x, int y, int width, int height) {
    glViewport(x, y, width, height);
}

// Coordinates reach GL unflipped, so y counts up from the bottom of the framebuffer.
void GraphicsDevice::SetScissor(std::optional<Rect> r) {
    if (!r) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(std::floor(r->x)), static_cast<GLint>(std::floor(r->y)),
              static_cast<GLsizei>(std::ceil(r->width)), static_cast<GLsizei>(std::ceil(r->height)));
}

void GraphicsDevice::PushDebugGroup(std::string_view name) {
    if (!HasDebugGroups()) return;
    // A string_view need not end in a zero byte, but the length of -1 below tells GL to look for
    // one.
    const std::string text(name);
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, text.c_str());
}

void GraphicsDevice::PopDebugGroup() {
    // Tests the same condition as the push, so the two stay paired within one context.
    if (HasDebugGroups()) glPopDebugGroup();
}

// Sets every group on each call, so the result does not depend on what was drawn before.
void GraphicsDevice::ApplyState(const RenderState& s) {
    // GL writes no depth while the depth test is disabled. A state that always passes but writes
    // depth therefore keeps the test on with GL_ALWAYS, and only "always, no write" turns it off.
    if (s.depth.compare == CompareFunction::Always && !s.depth.writeEnabled) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(ToGl(s.depth.compare));
    }
    glDepthMask(s.depth.writeEnabled ? GL_TRUE : GL_FALSE);
    if (s.blend.enabled) {
        glEnable(GL_BLEND);
        if (s.blend.separateAlpha)
            glBlendFuncSeparate(ToGl(s.blend.src), ToGl(s.blend.dst), ToGl(s.blend.srcAlpha), ToGl(s.blend.dstAlpha));
        else
            glBlendFunc(ToGl(s.blend.src), ToGl(s.blend.dst));
    } else {
        glDisable(GL_BLEND);
    }
    GLboolean c = s.blend.writeColor ? GL_TRUE : GL_FALSE;
    glColorMask(c, c, c, c);
    if (s.stencil.enabled) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(ToGl(s.stencil.compare), s.stencil.reference, s.stencil.readMask);
        glStencilOp(ToGl(s.stencil.fail), ToGl(s.stencil.depthFail), ToGl(s.stencil.pass));
        glStencilMask(s.stencil.writeMask);
    } else {
        glDisable(GL_STENCIL_TEST);
        // The stencil mask also limits clears, so it is opened again rather than left at the last
        // draw's value.
        glStencilMask(0xff);
    }
    if (s.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // The mode names the side that is dropped: Front culls front faces, and any other value
        // except Off culls back faces.
        glCullFace(s.cull == CullMode::Front ? GL_FRONT : GL_BACK);
    }
}

}  // namespace engine

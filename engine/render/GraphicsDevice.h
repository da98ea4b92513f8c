#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

#include "engine/render/RenderingTypes.h"

namespace engine {

class RenderTexture;

class Texture;

// The GL context's shared state, over the display's context. GL objects made by the render types
// carry the generation they were made in: once the context is gone their handles are dropped (not
// deleted) and made again on use.
class GraphicsDevice {
public:
    // Whether a display's context is there to draw into.
    static bool Available();
    static std::uint32_t Generation();

    // Sets the fixed-function state (depth, blend, stencil, cull) for the next draws.
    static void ApplyState(const RenderState& state);
    // The window's own framebuffer, drawn over its whole `width` x `height` pixels.
    static void BindWindow(int width, int height);
    // Clears everything the bound framebuffer holds (colour to `color`, depth, stencil): the
    // window's, or a target bound with BindTarget.
    static void ClearWindow(Color color);
    // Binds an off-screen target, its whole area the viewport.
    static void BindTarget(RenderTexture& target);
    // Copies a target of the window's size onto the window's framebuffer: one opaque copy, no
    // blending (a software rasteriser moves the rows as they are); only `pixels` of it, whole
    // pixels, when given.
    static void CopyToWindow(RenderTexture& source, std::optional<Rect> pixels = std::nullopt);
    static void SetViewport(int x, int y, int width, int height);
    // Draws only inside `pixels` (rounded outwards); nullopt draws everywhere again.
    static void SetScissor(std::optional<Rect> pixels);
    // Named groups for GL debuggers; nothing where the driver has no debug output.
    static void PushDebugGroup(std::string_view name);
    static void PopDebugGroup();
    // An empty vertex array for full-screen triangles drawn from gl_VertexID.
    static unsigned FullScreenVao();
    static Texture& WhiteTexture();
    static Texture& BlackTexture();
    // Draws calls counted since the last reset (statistics for tests and benchmarks).
    static std::int64_t DrawCalls();
    static void CountDrawCall() { ++drawCalls_; }
    static void ResetDrawCalls() { drawCalls_ = 0; }

private:
    static inline std::int64_t drawCalls_ = 0;
};

}  // namespace engine

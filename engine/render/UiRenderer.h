#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Mesh.h"
#include "engine/render/VertexBuffers.h"

namespace engine {

class Material;
class Texture;
struct UiDrawItem;

// Draws the UI canvases' draw lists over the frame: shapes, pictures, linear and radial fills,
// masks as scissor rectangles, text from the glyph atlas.
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    // Into the bound framebuffer, whose size is `width` x `height` pixels.
    void Draw(std::span<const UiDrawItem> items, int width, int height);
    // Screen rectangles the items paint over with opaque colour: nothing under them shows.
    static std::vector<Rect> OpaqueAreas(std::span<const UiDrawItem> items);
    // The last item that dims the whole `width` x `height` screen (one plain colour, neither
    // clear nor opaque, over everything drawn before it), if any: what an outcome card sits on.
    static std::optional<std::size_t> FullScreenDim(std::span<const UiDrawItem> items, int width, int height);
    // Pictures by sprite name: content/sprites/<name>.png; nullptr when missing.
    Texture* SpriteTexture(const std::string& name);

private:
    // What a draw draws with.
    struct DrawKind {
        Material* material = nullptr;
        Texture* texture = nullptr;
        std::uint32_t keywords = 0;
        bool opaque = false;  // every pixel it covers is opaque: drawn without blending
        std::optional<Rect> scissor;
        Color arc;  // a radial fill's wedge (RADIAL)
        bool operator==(const DrawKind&) const = default;
    };
    // One draw and the quads of the items' parts in it.
    struct Batch {
        DrawKind kind;
        std::vector<Rect> bounds;  // of each part, screen pixels
        std::vector<RenderVertex> vertices;
        std::vector<std::uint32_t> indices;
    };
    // Moves the quads made in vertices_ and indices_ into a draw of that kind.
    void Place(const DrawKind& kind);
    void Submit(Batch& batch);
    std::shared_ptr<Material> image_, text_;
    std::vector<RenderVertex> vertices_;  // the part being made
    std::vector<std::uint32_t> indices_;
    std::vector<Batch> batches_;  // this frame's draws, in order, the first used_ of them
    std::size_t used_ = 0;
    VertexBuffers batch_;
};

}  // namespace engine

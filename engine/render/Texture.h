#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderingTypes.h"

namespace engine {

// A GL texture. Pixel data set from the CPU is uploaded on first use.
class Texture : public Object {
public:
    Texture() = default;
    ~Texture() override;
    int Width() const { return width_; }
    int Height() const { return height_; }
    FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode f);
    // The GL name, (re)made if needed; 0 without a context.
    virtual unsigned Handle();

    // RGBA8 pixels, rows bottom-up.
    static std::unique_ptr<Texture> FromPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // A picture by sprite name: sprites/<name>.png under the content root, in the content cache;
    // nullptr (logged once per content root) when missing or unreadable.
    static Texture* LoadSprite(const std::string& name);
    // Why that name gives no picture ("" when it does): for checking authored names before use.
    static std::string SpriteProblem(const std::string& name);
    // Single-channel pixels (glyph atlases), sampled as (1, 1, 1, value).
    static std::unique_ptr<Texture> FromAlpha(int width, int height, std::vector<std::uint8_t> alpha);

    // Where a filtered sample of the picture can be other than fully transparent, as rectangles
    // in texture coordinates (0..1, rows bottom-up): drawing only these shows the same picture at
    // a fraction of the pixels for one that is mostly clear. The whole picture when its pixels are
    // not known here; none when it is clear everywhere.
    const std::vector<Rect>& VisibleAreas();
    // The same for `rgba`, `width` x `height` pixels of four bytes, in cells of a few texels.
    static std::vector<Rect> VisibleAreas(int width, int height, std::span<const std::uint8_t> rgba);

protected:
    void Release();
    int width_ = 0, height_ = 0;
    FilterMode filter_ = FilterMode::Bilinear;
    unsigned handle_ = 0;
    std::uint32_t generation_ = 0;
    bool filterDirty_ = true;

private:
    std::vector<std::uint8_t> pixels_;
    int channels_ = 4;
    std::vector<Rect> visible_;
    bool visibleKnown_ = false;
};

// An off-screen target: a colour texture and an optional depth-stencil texture behind a framebuffer.
class RenderTexture : public Texture {
public:
    explicit RenderTexture(const RenderTextureDescriptor& desc);
    ~RenderTexture() override;
    // The window's own framebuffer (GL name 0) as a target: drawn into and copied from, never
    // sampled directly.
    static std::unique_ptr<RenderTexture> ForWindow(int width, int height);
    bool IsWindow() const { return window_; }
    bool HasDepth() const {
        return window_ || desc_.depthBufferBits > 0 || desc_.colorFormat == RenderTextureFormat::Depth;
    }
    const RenderTextureDescriptor& Descriptor() const { return desc_; }
    unsigned Handle() override;  // colour texture (the depth texture for a Depth format)
    unsigned DepthHandle();      // depth-stencil texture, 0 when it has none
    unsigned Framebuffer();
    // Reads back RGBA8, rows bottom-up.
    std::vector<std::uint8_t> ReadPixels();

private:
    void Create();
    RenderTextureDescriptor desc_;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    std::uint32_t rtGeneration_ = 0;
    bool window_ = false;
};

}  // namespace engine

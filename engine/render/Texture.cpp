/*
 * Keeps pictures in CPU memory and turns them into GL textures the first time a handle is asked
 * for, and makes off-screen framebuffers just as late. GL names are stored with the device
 * generation they were made under; once that differs they count as dead, and the next request
 * builds new ones from the kept pixels or the descriptor. Sprites come through the content cache,
 * which also records misses. A filter change only sets a flag that a later handle request applies,
 * so it needs no GL context.
 */
#include "engine/render/Texture.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/ContentService.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

namespace {
// Tells whether a GL name may still be used or deleted: zero was never made, and a name from
// another generation may by now belong to a different object.
bool Live(unsigned handle, std::uint32_t generation) {
    return handle != 0 && generation == GraphicsDevice::Generation() && GraphicsDevice::Available();
}
// Acts on the texture bound to GL_TEXTURE_2D, so callers bind first. The minifying filter is one
// without mipmaps because only level 0 is uploaded; GL's default expects the other levels and
// would treat the texture as incomplete.
void ApplyFilter(FilterMode f) {
    GLint mode = f == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
}  // namespace

Texture::~Texture() {
    Release();
}

void Texture::Release() {
    if (Live(handle_, generation_)) glDeleteTextures(1, &handle_);
    handle_ = 0;
}

void Texture::SetFilter(FilterMode f) {
    filter_ = f;
    filterDirty_ = true;
}

// Takes the buffer without checking it against the size: the caller provides width * height * 4
// bytes, which GL reads on upload.
std::unique_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    auto t = std::make_unique<Texture>();
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->channels_ = 4;
    return t;
}

// One byte per texel. The channel count of 1 steers Handle to the white-with-alpha upload and
// makes VisibleAreas answer with the whole picture.
std::unique_ptr<Texture> Texture::FromAlpha(int width, int height, std::vector<std::uint8_t> alpha) {
    auto t = std::make_unique<Texture>();
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(alpha);
    t->channels_ = 1;
    return t;
}

// Computed on the first call and kept, which holds because the pixels are set only in the two
// factories above. A render target has no CPU pixels and so yields the whole picture.
const std::vector<Rect>& Texture::VisibleAreas() {
    if (!visibleKnown_) {
        const std::size_t texels =
            static_cast<std::size_t>(std::max(width_, 0)) * static_cast<std::size_t>(std::max(height_, 0));
        if (channels_ == 4 && !pixels_.empty() && pixels_.size() >= texels * 4)
            visible_ = VisibleAreas(width_, height_, pixels_);
        else
            visible_ = {Rect{0, 0, 1, 1}};
        visibleKnown_ = true;
    }
    return visible_;
}

std::vector<Rect> Texture::VisibleAreas(int width, int height, std::span<const std::uint8_t> rgba) {
    // Small enough to follow a thin outline, large enough that a picture is a few dozen quads.
    constexpr int kCell = 8;
    const auto count = [](int n) { return static_cast<std::size_t>(n); };
    if (width <= 0 || height <= 0 || rgba.size() < count(width) * count(height) * 4)
        return {Rect{0, 0, 1, 1}};
    // Rounded up, so a picture 20 texels wide has 3 columns, the last only 4 texels wide.
    const int cols = (width + kCell - 1) / kCell, rows = (height + kCell - 1) / kCell;
    std::vector<std::uint8_t> shown(count(cols) * count(rows), 0);
    const auto cell = [&](int c, int r) -> std::uint8_t& { return shown[count(r) * count(cols) + count(c)]; };
    // A bilinear sample inside a cell reads the texels of the cell and one beyond it on each side,
    // so a texel that is not clear shows in its own cell and in those a texel away.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Only alpha counts. A visible texel at x = 8 marks texels 7 to 9 and thereby cells 0
            // and 1; one at x = 12 marks cell 1 alone.
            if (rgba[(count(y) * count(width) + count(x)) * 4 + 3] == 0) continue;
            for (int ty = std::max(y - 1, 0); ty <= std::min(y + 1, height - 1); ++ty)
                for (int tx = std::max(x - 1, 0); tx <= std::min(x + 1, width - 1); ++tx)
                    cell(tx / kCell, ty / kCell) = 1;
        }
    // Runs of shown cells along each row; a run goes on down while the next row repeats it.
    struct Run {
        // Columns c0 up to but not including c1, starting in row r0.
        int c0, c1, r0;
    };
    std::vector<Rect> out;
    // r1 is the row after the run's last. The min keeps a partial edge cell inside the picture: at
    // width 20, column 3 gives 20 / 20 = 1 and not 24 / 20.
    const auto close = [&](const Run& run, int r1) {
        const auto u = [&](int c) {
            return static_cast<float>(std::min(c * kCell, width)) / static_cast<float>(width);
        };
        const auto v = [&](int r) {
            return static_cast<float>(std::min(r * kCell, height)) / static_cast<float>(height);
        };
        out.push_back({u(run.c0), v(run.r0), u(run.c1) - u(run.c0), v(r1) - v(run.r0)});
    };
    std::vector<Run> open, next;
    // Goes one pass beyond the last row; no cell is read there, so the runs still open find no
    // match and are closed.
    for (int r = 0; r <= rows; ++r) {
        next.clear();
        for (int c = 0; r < rows && c < cols; ++c) {
            if (!cell(c, r)) continue;
            int end = c + 1;
            while (end < cols && cell(end, r)) ++end;
            // Only a run with the same start and end carries on. If rows 0 and 1 show columns 1 to
            // 3 and row 2 shows columns 1 to 4, the first run closes at row 2 and a new one
            // begins.
            const auto same = std::find_if(open.begin(), open.end(),
                                           [&](const Run& o) { return o.c0 == c && o.c1 == end; });
            if (same != open.end()) {
                next.push_back(*same);
                open.erase(same);
            } else {
                next.push_back({c, end, r});
            }
            // Cell end is clear or outside the row, so the loop's own increment may pass over it.
            c = end;
        }
        for (const Run& run : open) close(run, r);
        open.swap(next);
    }
    return out;
}

namespace {
std::string SpriteFile(const std::string& name) {
    return "sprites/" + name + ".png";
}

// The picture's bytes, or nullopt with the reason.
std::optional<std::string> SpriteBytes(const std::string& name, std::string& error) {
    const std::string file = SpriteFile(name);
    // The name is tested apart from the path because an empty one would still form the path
    // sprites/.png.
    if (name.empty() || !ContentService::IsSafeRelativePath(file)) {
        const std::string shown = ContentService::Printable(name);
        error = "\"" + shown + "\" is not a sprite name";
        return std::nullopt;
    }
    return ContentService::Current().ReadText(file, error);
}

// stb takes its length as an int; a larger buffer is cut to the greatest int instead of wrapping
// to a negative length.
int ByteCount(const std::string& bytes) {
    return bytes.size() > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(bytes.size());
}
}  // namespace

// Asks the cache for the picture and then for a recorded miss before it reads and decodes. The
// cache holds the shared owner of the result, so the caller must not delete the pointer.
Texture* Texture::LoadSprite(const std::string& name) {
    ContentService& content = ContentService::Current();
    const std::string file = SpriteFile(name);
    if (auto cached = content.Find<Texture>(file)) return cached.get();
    if (content.Contains(file)) return nullptr;  // a miss, logged once per content root
    std::string error;
    std::shared_ptr<Texture> tex;
    if (std::optional<std::string> bytes = SpriteBytes(name, error)) {
        int w = 0, h = 0, n = 0;
        // Rows bottom-up, as textures are; the flag is stb's global, so it is put back at once.
        stbi_set_flip_vertically_on_load(1);
        const auto* data = reinterpret_cast<const stbi_uc*>(bytes->data());
        // The final 4 asks for RGBA whatever the file holds, which fixes the byte count below at w
        // * h * 4; n merely receives the file's own channel count.
        unsigned char* pixels = stbi_load_from_memory(data, ByteCount(*bytes), &w, &h, &n, 4);
        stbi_set_flip_vertically_on_load(0);
        if (pixels) {
            tex = FromPixels(w, h,
                             std::vector<std::uint8_t>(
                                 pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4));
            tex->SetName(name);
            stbi_image_free(pixels);
        } else {
            error = file + ": not a picture (" + stbi_failure_reason() + ")";
        }
    }
    if (!tex) {
        const std::string shown = ContentService::Printable(name);
        Log::Error("Sprite not found: \"" + shown + "\" (" + error + ")");
    }
    // Storing a null texture is what lets Contains recognise the miss on the next call.
    if (ContentService::IsSafeRelativePath(file)) content.Store(file, tex);  // a miss too
    return tex.get();
}

// Goes by the picture's header alone, without decoding the pixels, so damage deeper in the file
// shows only in LoadSprite. A picture already cached answers at once.
std::string Texture::SpriteProblem(const std::string& name) {
    if (ContentService::Current().Find<Texture>(SpriteFile(name))) return {};
    std::string error;
    std::optional<std::string> bytes = SpriteBytes(name, error);
    if (!bytes) return error;
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), ByteCount(*bytes), &w, &h, &n))
        return SpriteFile(name) + ": not a picture (" + stbi_failure_reason() + ")";
    return {};
}

// May leave this texture bound to GL_TEXTURE_2D: an upload or a filter change binds it and does
// not restore the earlier binding.
unsigned Texture::Handle() {
    if (!GraphicsDevice::Available()) return 0;
    if (!Live(handle_, generation_)) {
        handle_ = 0;
        glGenTextures(1, &handle_);
        generation_ = GraphicsDevice::Generation();
        glBindTexture(GL_TEXTURE_2D, handle_);
        // Rows have no padding; with GL's default alignment of 4, an atlas of one byte per texel
        // whose width is not a multiple of 4 would be read skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (channels_ == 1) {
#if defined(FIZZ_GL_NO_TEXTURE_SWIZZLE)
            // Glyph atlases read as white with the coverage in alpha: spelt out, where the GL
            // cannot swizzle.
            std::vector<unsigned char> white(pixels_.size() * 4, 255);
            for (std::size_t i = 0; i < pixels_.size(); ++i) white[i * 4 + 3] = pixels_[i];
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         white.empty() ? nullptr : white.data());
#else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE,
                         pixels_.empty() ? nullptr : pixels_.data());
            // Glyph atlases read as white with the coverage in alpha.
            GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels_.empty() ? nullptr : pixels_.data());
        }
        // A new GL texture starts with default parameters, so the filter has to be applied again.
        filterDirty_ = true;
    }
    if (filterDirty_) {
        glBindTexture(GL_TEXTURE_2D, handle_);
        ApplyFilter(filter_);
        filterDirty_ = false;
    }
    return handle_;
}

RenderTexture::RenderTexture(const RenderTextureDescriptor& desc) : desc_(desc) {
    width_ = desc.width;
    height_ = desc.height;
}

std::unique_ptr<RenderTexture> RenderTexture::ForWindow(int width, int height) {
    auto rt = std::make_unique<RenderTexture>(
        RenderTextureDescriptor{width, height, RenderTextureFormat::RGBA8, 24});
    rt->window_ = true;
    return rt;
}

RenderTexture::~RenderTexture() {
    // The window target does not get past this test: Framebuffer returns before Create for it, so
    // its fbo_ stays 0.
    if (Live(fbo_, rtGeneration_)) {
        glDeleteFramebuffers(1, &fbo_);
        if (color_) glDeleteTextures(1, &color_);
        if (depth_) glDeleteTextures(1, &depth_);
    }
}

void RenderTexture::Create() {
    // Made lazily, often in the middle of binding targets: leave the caller's bindings alone.
    GLint previousRead = 0, previousDraw = 0, previousTexture = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    // The old names are dropped without deletion, since Framebuffer calls this only when they are
    // unset or dead.
    fbo_ = color_ = depth_ = 0;
    rtGeneration_ = GraphicsDevice::Generation();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // A framebuffer attachment needs a non-zero size, so anything below 1 becomes 1.
    const int w = desc_.width > 0 ? desc_.width : 1, h = desc_.height > 0 ? desc_.height : 1;
    if (desc_.colorFormat != RenderTextureFormat::Depth) {
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        switch (desc_.colorFormat) {
            case RenderTextureFormat::RGBA16F:
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
                break;
            case RenderTextureFormat::R8:
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
                break;
            default:
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        ApplyFilter(filter_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    } else {
        // With no colour attachment, drawing to and reading from colour are switched off; GL may
        // otherwise report the framebuffer as incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    if (desc_.depthBufferBits > 0 || desc_.colorFormat == RenderTextureFormat::Depth) {
        glGenTextures(1, &depth_);
        glBindTexture(GL_TEXTURE_2D, depth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, w, h, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                     nullptr);
        ApplyFilter(FilterMode::Point);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    }
    filterDirty_ = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
}

// Zero has two meanings here: the window's own framebuffer, or no device to make one with.
unsigned RenderTexture::Framebuffer() {
    if (!GraphicsDevice::Available() || window_) return 0;
    if (!Live(fbo_, rtGeneration_)) Create();
    return fbo_;
}

unsigned RenderTexture::Handle() {
    // Asking Framebuffer first makes the textures exist, also after a change of generation. A
    // later SetFilter reaches the colour texture only; depth stays on point sampling.
    if (window_ || !Framebuffer()) return 0;
    unsigned h = desc_.colorFormat == RenderTextureFormat::Depth ? depth_ : color_;
    if (filterDirty_ && color_) {
        glBindTexture(GL_TEXTURE_2D, color_);
        ApplyFilter(filter_);
        filterDirty_ = false;
    }
    return h;
}

unsigned RenderTexture::DepthHandle() {
    if (window_ || !Framebuffer()) return 0;
    return depth_;
}

// When nothing can be read, the caller gets zeros for the full size. A depth-only target ends that
// way too, as it has no colour texture.
std::vector<std::uint8_t> RenderTexture::ReadPixels() {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (!GraphicsDevice::Available() || (!window_ && (!Framebuffer() || !color_))) return out;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, window_ ? 0 : fbo_);
    // The read buffer belongs to the framebuffer that is bound, so it is set after the bind.
    glReadBuffer(window_ ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return out;
}

}  // namespace engine

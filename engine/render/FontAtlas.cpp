/*
 * Bakes characters 32 to 255 of a TrueType font into one texture and lays text out as quads that
 * sample it. Load reads the file, lets one of two bakers fill the pixels and the glyph table, then
 * takes the vertical metrics and makes the texture. Glyphs and metrics are stored at the baked
 * size, so Measure and Layout scale them by px / baked_. Both decode and look up characters the
 * same way, so widths agree with what is laid out. Default and Named load their atlases on first
 * request and keep them for the rest of the process.
 */
#include "engine/render/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Installed by tools/setup.sh (fonts-comfortaa): round, friendly and legible at a glance.
const char* kDisplayFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

// Next code point of UTF-8 text; malformed bytes read as '?'.
unsigned NextCodepoint(std::string_view s, std::size_t& i) {
    // The caller must make sure that i is inside the text; i then moves past what was read.
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a stray
    // continuation byte or an invalid lead.
    int extra = (b & 0xe0) == 0xc0 ? 1 : (b & 0xf0) == 0xe0 ? 2 : (b & 0xf8) == 0xf0 ? 3 : -1;
    if (extra < 0) return '?';
    // Keeps the lead byte's payload: five bits for one extra byte, four for two, three for three.
    // For C3 A9 that is 3, and the loop makes it 3 * 64 + 41 = 233, an e with an acute accent.
    unsigned cp = b & (0x3fu >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so decoding goes on from it and a plain letter after
        // a broken sequence survives.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3fu);
    }
    return cp;
}
}  // namespace

FontAtlas::~FontAtlas() = default;

FontAtlas* FontAtlas::Default() {
    static std::unique_ptr<FontAtlas> atlas;
    static bool tried = false;
    if (!tried) {
        // Set before loading, so a missing font is tried and logged once, not at every call.
        tried = true;
        atlas = Load(kDefaultFontFile);
    }
    return atlas.get();
}

FontAtlas* FontAtlas::Named(std::string_view face) {
    if (face.empty()) return Default();
    static std::unique_ptr<FontAtlas> display;
    static bool triedDisplay = false;
    if (face == kDisplayFace) {
        if (!triedDisplay) {
            triedDisplay = true;
            // Drawn large (a title is 250 units high): a distance field keeps its edge crisp at any size.
            display = Load(kDisplayFont, 64, true);
            if (!display) Log::Warning("Font: the display face is missing; titles draw in the default face");
        }
        return display ? display.get() : Default();
    }
    // Holds the last unknown name, so text drawn with it frame after frame warns once.
    static std::string warned;
    if (warned != face) {
        warned = std::string(face);
        Log::Warning("Font: no face named \"" + warned + "\"; the text draws in the default face");
    }
    return Default();
}

namespace {

std::optional<std::vector<unsigned char>> ReadFontFile(const std::string& path) {
    std::string error;
    const auto bytes = ReadFile(path, FileLimits::kImage, error);  // a font is no larger than a sprite
    if (!bytes) {
        Log::Error("Font not found: " + error);
        return std::nullopt;
    }
    return std::vector<unsigned char>(bytes->begin(), bytes->end());
}

// Distance-field glyphs: the edge sits at this value, and a pixel of the baked size is this much.
constexpr int kSdfPadding = 8;
constexpr unsigned char kSdfEdge = 128;
// 128 / 8 = 16 steps a pixel: the value falls from 128 at the edge to 0 at 8 pixels outside, just
// where the padding ends.
constexpr float kSdfPerPixel = 128.0f / kSdfPadding;

}  // namespace

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& path, float bakedPixels, bool distanceField) {
    const auto ttf = ReadFontFile(path);
    if (!ttf) return nullptr;
    // Points into the ttf bytes, which must therefore outlive its last use below.
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf->data(), stbtt_GetFontOffsetForIndex(ttf->data(), 0))) {
        Log::Error("Font cannot be read: " + path);
        return nullptr;
    }
    std::unique_ptr<FontAtlas> a(new FontAtlas());
    // The size fields must be set before baking, as both bakers read them.
    a->baked_ = bakedPixels;
    a->width_ = 1024;
    a->height_ = 1024;
    a->distanceField_ = distanceField;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(a->width_ * a->height_));
    const bool baked = distanceField ? a->BakeDistanceField(info, pixels) : a->BakeCoverage(*ttf, pixels);
    if (!baked) {
        Log::Error("Font cannot be baked: " + path);
        return nullptr;
    }
    int asc = 0, desc = 0, gap = 0;
    // The metrics come in font units, with the descent normally negative; the scale brings them to
    // baked pixels.
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, bakedPixels);
    a->ascent_ = static_cast<float>(asc) * scale;
    a->descent_ = static_cast<float>(desc) * scale;
    a->lineGap_ = static_cast<float>(gap) * scale;
    // The atlas rows run top-down; textures are read bottom-up, so flip while copying.
    std::vector<std::uint8_t> flipped(pixels.size());
    for (int y = 0; y < a->height_; ++y)
        std::copy_n(pixels.begin() + y * a->width_, a->width_,
                    flipped.begin() + (a->height_ - 1 - y) * a->width_);
    a->texture_ = Texture::FromAlpha(a->width_, a->height_, std::move(flipped));
    a->texture_->SetName("Font " + path);
    return a;
}

bool FontAtlas::BakeCoverage(const std::vector<unsigned char>& ttf, std::vector<unsigned char>& pixels) {
    std::vector<stbtt_bakedchar> chars(224);
    if (stbtt_BakeFontBitmap(ttf.data(), 0, baked_, pixels.data(), width_, height_, 32, 224, chars.data()) == 0)
        return false;
    // The table is indexed directly by code point, so the baker's entry 0, the space, goes to slot
    // 32.
    glyphs_.resize(256);
    for (int c = 32; c < 256; ++c) {
        const stbtt_bakedchar& b = chars[static_cast<std::size_t>(c - 32)];
        glyphs_[static_cast<std::size_t>(c)] = {static_cast<float>(b.x0),
                                                static_cast<float>(b.y0),
                                                static_cast<float>(b.x1),
                                                static_cast<float>(b.y1),
                                                b.xoff,
                                                b.yoff,
                                                b.xadvance,
                                                true};
    }
    return true;
}

// Packs the glyphs in rows from left to right, each row as high as its tallest glyph. Fails when
// the next glyph would pass the bottom of the atlas.
bool FontAtlas::BakeDistanceField(const stbtt_fontinfo& info, std::vector<unsigned char>& pixels) {
    const float scale = stbtt_ScaleForPixelHeight(&info, baked_);
    glyphs_.resize(256);
    int x = 1, y = 1, rowHeight = 0;
    for (int c = 32; c < 256; ++c) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
        Glyph& g = glyphs_[static_cast<std::size_t>(c)];
        // Stored before the bitmap is made, so that a glyph without one still has its advance and
        // an empty rectangle.
        g = {0, 0, 0, 0, 0, 0, static_cast<float>(advance) * scale, true};
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf =
            stbtt_GetCodepointSDF(&info, scale, c, kSdfPadding, kSdfEdge, kSdfPerPixel, &w, &h, &xoff, &yoff);
        if (!sdf) continue;  // a blank glyph (the space) only advances
        // The extra pixel keeps neighbours apart, so filtered sampling does not pick up the next
        // glyph. At x 1000 a glyph 30 wide would reach 1031 of 1024 and starts a new row.
        if (x + w + 1 > width_) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        if (y + h + 1 > height_) {
            stbtt_FreeSDF(sdf, nullptr);
            return false;
        }
        for (int row = 0; row < h; ++row)
            std::copy_n(sdf + row * w, w, pixels.begin() + (y + row) * width_ + x);
        stbtt_FreeSDF(sdf, nullptr);
        g = {static_cast<float>(x),    static_cast<float>(y),    static_cast<float>(x + w),
             static_cast<float>(y + h), static_cast<float>(xoff), static_cast<float>(yoff),
             g.advance,                true};
        x += w + 1;
        rowHeight = std::max(rowHeight, h);
    }
    return true;
}

const FontAtlas::Glyph& FontAtlas::GlyphOf(unsigned cp) const {
    if (cp < glyphs_.size() && glyphs_[cp].present) return glyphs_[cp];
    // Characters outside the baked range draw as a question mark.
    return glyphs_['?'];
}

float FontAtlas::LineHeight(float px) const {
    // Subtracting the negative descent adds it: ascent 30, descent -8 and no gap make 38 baked
    // pixels, or 19 at half the baked size.
    return (ascent_ - descent_ + lineGap_) * px / baked_;
}

Vector2 FontAtlas::Measure(std::string_view text, float px) const {
    const float s = px / baked_;
    float widest = 0, line = 0;
    // Empty text still measures one line high, and a trailing newline adds another line.
    int lines = 1;
    for (std::size_t i = 0; i < text.size();) {
        unsigned cp = NextCodepoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        line += GlyphOf(cp).advance * s;
    }
    widest = std::max(widest, line);
    return {widest, LineHeight(px) * static_cast<float>(lines)};
}

// Works with y upwards, as the box does. For hAlign 0 is left, 1 centre and anything else right;
// for vAlign 0 is top, 1 middle and anything else bottom. A text 40 high in the middle of a box
// 100 high starts 70 above the box's bottom, leaving 30 on either side.
std::vector<FontAtlas::GlyphQuad> FontAtlas::Layout(std::string_view text, float px, Rect box, int hAlign,
                                                    int vAlign) const {
    std::vector<GlyphQuad> out;
    const float s = px / baked_;
    const float lineH = LineHeight(px);
    const Vector2 total = Measure(text, px);
    float top;  // y of the first line's top, pixels from the bottom
    if (vAlign == 0)
        top = box.YMax();
    else if (vAlign == 1)
        top = box.YMin() + (box.height + total.y) / 2;
    else
        top = box.YMin() + total.y;
    std::size_t lineStart = 0;
    int lineIndex = 0;
    // The <= lets empty text and a trailing newline give a last, empty line; after it lineStart is
    // size + 1 and the loop ends.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        // Each line is measured by itself, so lines of unequal width are centred or right-aligned
        // separately.
        const float w = Measure(line, px).x;
        float x = hAlign == 0 ? box.XMin() : hAlign == 1 ? box.XMin() + (box.width - w) / 2 : box.XMax() - w;
        const float baseline = top - static_cast<float>(lineIndex) * lineH - ascent_ * s;
        for (std::size_t i = 0; i < line.size();) {
            const Glyph& g = GlyphOf(NextCodepoint(line, i));
            const float gw = (g.x1 - g.x0) * s, gh = (g.y1 - g.y0) * s;
            // A blank glyph gets no quad but still moves x on below.
            if (gw > 0 && gh > 0) {
                GlyphQuad q;
                // yoff is the offset of the glyph's top below the baseline (y down).
                q.screen = {std::round(x + g.xoff * s), baseline - g.yoff * s - gh, gw, gh};
                const float W = static_cast<float>(width_), H = static_cast<float>(height_);
                // The glyph table counts rows from the top and the flipped texture from the
                // bottom, so the quad's lower edge is 1 - y1 / H: a glyph ending at row 256 of
                // 1024 starts at v 0.75.
                q.uv = {g.x0 / W, 1 - g.y1 / H, (g.x1 - g.x0) / W, (g.y1 - g.y0) / H};
                out.push_back(q);
            }
            x += g.advance * s;
        }
        ++lineIndex;
        lineStart = lineEnd + 1;
    }
    return out;
}

}  // namespace engine

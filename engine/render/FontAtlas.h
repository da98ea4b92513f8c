#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Texture;

// A glyph atlas of one TrueType face (DejaVu Sans by default) baked once, Latin-1 range.
class FontAtlas {
public:
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The default face; nullptr (logged) if the font file is missing.
    static FontAtlas* Default();
    static std::unique_ptr<FontAtlas> Load(const std::string& path, float bakedPixels = 48);

    struct GlyphQuad {
        Rect screen;  // pixels, origin at the bottom left
        Rect uv;
    };
    // Lays `text` (UTF-8, lines split at '\n') out in `box`: horizontal alignment 0 left, 1 centre,
    // 2 right; vertical 0 top, 1 middle, 2 bottom.
    std::vector<GlyphQuad> Layout(std::string_view text, float pixelSize, Rect box, int hAlign,
                                  int vAlign) const;
    // Width of the widest line and the height of all lines, in pixels.
    Vector2 Measure(std::string_view text, float pixelSize) const;
    float LineHeight(float pixelSize) const;
    Texture& AtlasTexture() const { return *texture_; }
    ~FontAtlas();

private:
    FontAtlas() = default;
    struct Glyph {
        float x0, y0, x1, y1;  // atlas pixels
        float xoff, yoff, advance;
        bool present = false;
    };
    const Glyph& GlyphOf(unsigned codepoint) const;
    float baked_ = 48;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at the baked size
    int width_ = 0, height_ = 0;
    std::vector<Glyph> glyphs_;  // 0..255
    std::unique_ptr<Texture> texture_;
};

}  // namespace engine

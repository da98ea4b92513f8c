#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

struct stbtt_fontinfo;

namespace engine {

class Texture;

// A glyph atlas of one TrueType face baked once, Latin-1 range. Two faces: the default (DejaVu
// Sans) for body text and "Display" (Comfortaa Bold, rounded) for titles, buttons and numbers.
class FontAtlas {
public:
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDisplayFace = "Display";

    // The default face; nullptr (logged) if the font file is missing.
    static FontAtlas* Default();
    // A face by the name a text label gives: "" is the default; an unknown name, or a face whose
    // file is missing, draws in the default face (said once).
    static FontAtlas* Named(std::string_view face);
    // `distanceField`: the atlas holds each glyph's distance to its edge rather than its coverage,
    // for text drawn at many sizes (the text shader's SDF variant reads it).
    static std::unique_ptr<FontAtlas> Load(const std::string& path, float bakedPixels = 48,
                                           bool distanceField = false);
    bool DistanceField() const { return distanceField_; }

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
    bool BakeCoverage(const std::vector<unsigned char>& ttf, std::vector<unsigned char>& pixels);
    bool BakeDistanceField(const stbtt_fontinfo& info, std::vector<unsigned char>& pixels);
    bool distanceField_ = false;
    float baked_ = 48;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at the baked size
    int width_ = 0, height_ = 0;
    std::vector<Glyph> glyphs_;  // 0..255
    std::unique_ptr<Texture> texture_;
};

}  // namespace engine

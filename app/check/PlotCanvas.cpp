/*
 * Draws into a row-by-row buffer of floating-point RGB. Shapes work out how far they cover a pixel
 * and hand that to Blend, which clips to the picture and mixes the colour in; later drawing
 * therefore lies over earlier drawing. Text is first turned into a coverage mask by stb_truetype
 * and then blended, upright or turned. The font is loaded once by the constructor, and without it
 * the text calls draw nothing. Colours stay unrounded until WritePng makes bytes of them.
 */
#include "app/check/PlotCanvas.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/TextFile.h"
#include "engine/render/FontAtlas.h"

// The background's alpha is not used, since the picture keeps no alpha of its own.
PlotCanvas::PlotCanvas(int width, int height, engine::Color background)
    : width_(width), height_(height), rgb_(static_cast<std::size_t>(width * height) * 3) {
    for (std::size_t i = 0; i < rgb_.size(); i += 3) {
        rgb_[i] = background.r;
        rgb_[i + 1] = background.g;
        rgb_[i + 2] = background.b;
    }
    std::ifstream f(engine::FontAtlas::kDefaultFontFile, std::ios::binary);
    fontFile_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (fontFile_.empty()) return;
    font_ = new stbtt_fontinfo;
    // stb_truetype keeps a pointer into the font data instead of copying it, so fontFile_ must
    // stay unchanged for as long as font_ is in use.
    if (!stbtt_InitFont(font_, fontFile_.data(), stbtt_GetFontOffsetForIndex(fontFile_.data(), 0))) {
        delete font_;
        font_ = nullptr;
    }
}

PlotCanvas::~PlotCanvas() {
    delete font_;
}

void PlotCanvas::Blend(int x, int y, engine::Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(coverage, 0.0f, 1.0f) * c.a;
    if (a <= 0) return;
    float* p = &rgb_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3];
    p[0] += (c.r - p[0]) * a;
    p[1] += (c.g - p[1]) * a;
    p[2] += (c.b - p[2]) * a;
}

void PlotCanvas::FillRect(float x0, float y0, float x1, float y1, engine::Color c) {
    // Edges that fall between pixels cover them in part.
    for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
        for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
            // The overlap of the pixel with the rectangle along x. From 2.25 to 4.5, pixel 2 gets
            // 0.75, pixel 3 gets 1 and pixel 4 gets 0.5; a corner pixel gets the product of both
            // directions.
            const float cx = std::min<float>(x + 1, x1) - std::max<float>(x, x0);
            const float cy = std::min<float>(y + 1, y1) - std::max<float>(y, y0);
            Blend(x, y, c, cx * cy);
        }
}

void PlotCanvas::Line(float x0, float y0, float x1, float y1, float width, engine::Color c, float dash) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Dashes are drawn as separate solid lines; the inner calls leave `dash` at 0, which ends the
    // recursion. With length 10 and dash 4 they run from 0 to 4 and from 8 to 10. A line no longer
    // than one dash is drawn solid.
    if (dash > 0 && length > dash) {
        for (float from = 0; from < length; from += 2 * dash) {
            const float to = std::min(length, from + dash);
            Line(x0 + dx * from / length, y0 + dy * from / length, x0 + dx * to / length, y0 + dy * to / length, width, c);
        }
        return;
    }
    // Each pixel is covered by how far its centre lies inside the line's half width.
    const float half = width / 2;
    // The box is widened by half the thickness and one pixel more, which leaves room for the soft
    // edge.
    const int xa = static_cast<int>(std::floor(std::min(x0, x1) - half - 1));
    const int xb = static_cast<int>(std::ceil(std::max(x0, x1) + half + 1));
    const int ya = static_cast<int>(std::floor(std::min(y0, y1) - half - 1));
    const int yb = static_cast<int>(std::ceil(std::max(y0, y1) + half + 1));
    const float lengthSquared = dx * dx + dy * dy;
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            const float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // The nearest point on the line, as a fraction of its length. Clamping it to 0..1
            // gives round ends, and a line of no length becomes a dot instead of a division by
            // zero.
            const float t = lengthSquared > 0 ? std::clamp((px * dx + py * dy) / lengthSquared, 0.0f, 1.0f) : 0;
            const float ex = px - t * dx, ey = py - t * dy;
            // Coverage falls from 1 to 0 over one pixel around the edge. For width 2, a centre 0.5
            // from the axis gets 1, one at distance 1 gets 0.5 and one at 1.5 gets 0.
            Blend(x, y, c, half + 0.5f - std::sqrt(ex * ex + ey * ey));
        }
}

void PlotCanvas::Polyline(const std::vector<std::pair<float, float>>& points, float width, engine::Color c,
                          float dash) {
    // The dash pattern starts afresh at each point, and fewer than two points draw nothing.
    for (std::size_t i = 1; i < points.size(); ++i)
        Line(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second, width, c, dash);
}

void PlotCanvas::Disc(float x, float y, float radius, engine::Color c) {
    for (int py = static_cast<int>(y - radius - 1); py <= static_cast<int>(y + radius + 1); ++py)
        for (int px = static_cast<int>(x - radius - 1); px <= static_cast<int>(x + radius + 1); ++px) {
            const float ex = px + 0.5f - x, ey = py + 0.5f - y;
            // The same soft edge as in Line: with radius 3, a pixel centre exactly 3 away is half
            // covered.
            Blend(px, py, c, radius + 0.5f - std::sqrt(ex * ex + ey * ey));
        }
}

// Each byte is taken as a code point of its own, so the text is expected to be ASCII. Advances and
// kerning must be added up as in TextMask, which sizes its mask by this width.
float PlotCanvas::TextWidth(std::string_view text, float pixels) const {
    if (!font_) return 0;
    const float scale = stbtt_ScaleForPixelHeight(font_, pixels);
    float w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        const auto ch = static_cast<unsigned char>(text[i]);
        stbtt_GetCodepointHMetrics(font_, ch, &advance, &bearing);
        w += advance * scale;
        if (i + 1 < text.size())
            w += scale * stbtt_GetCodepointKernAdvance(font_, ch, static_cast<unsigned char>(text[i + 1]));
    }
    return w;
}

// Needs font_ to be set; Text and TextUp test that before they call.
std::vector<float> PlotCanvas::TextMask(std::string_view text, float pixels, int& w, int& h, int& baseline) const {
    const float scale = stbtt_ScaleForPixelHeight(font_, pixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(font_, &ascent, &descent, &gap);
    baseline = static_cast<int>(std::ceil(ascent * scale));
    // stb_truetype gives the descent as a negative number below the baseline, hence the minus
    // sign.
    h = baseline + static_cast<int>(std::ceil(-descent * scale)) + 1;
    // The two spare columns take up rounding and soft edges; Text subtracts them again when it
    // aligns.
    w = static_cast<int>(std::ceil(TextWidth(text, pixels))) + 2;
    std::vector<float> mask(static_cast<std::size_t>(w * h));
    std::vector<unsigned char> glyph;
    float pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        // The pen's fraction goes into the rendering of the glyph and its whole part into the
        // placement: at pen 12.25 the glyph is drawn with shift 0.25 and set from column 12.
        // Rounding the pen would make the letter spacing uneven.
        const float shift = pen - std::floor(pen);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(font_, ch, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        // A space has an empty box: nothing is drawn, but the pen still moves on below.
        if (gw > 0 && gh > 0) {
            glyph.assign(static_cast<std::size_t>(gw * gh), 0);
            stbtt_MakeCodepointBitmapSubpixel(font_, glyph.data(), gw, gh, gw, scale, scale, shift, 0, ch);
            for (int gy = 0; gy < gh; ++gy)
                for (int gx = 0; gx < gw; ++gx) {
                    const int mx = static_cast<int>(std::floor(pen)) + x0 + gx, my = baseline + y0 + gy;
                    if (mx < 0 || my < 0 || mx >= w || my >= h) continue;
                    float& m = mask[static_cast<std::size_t>(my * w + mx)];
                    // Neighbouring glyphs may share a pixel, so their coverage is added up to at
                    // most 1.
                    m = std::min(1.0f, m + glyph[static_cast<std::size_t>(gy * gw + gx)] / 255.0f);
                }
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(font_, ch, &advance, &bearing);
        pen += advance * scale;
        if (i + 1 < text.size())
            pen += scale * stbtt_GetCodepointKernAdvance(font_, ch, static_cast<unsigned char>(text[i + 1]));
    }
    return mask;
}

void PlotCanvas::Text(float x, float y, std::string_view text, float pixels, engine::Color c, int align) {
    if (!font_ || text.empty()) return;
    int w, h, baseline;
    const std::vector<float> mask = TextMask(text, pixels, w, h, baseline);
    // With w = 42 and x = 100 the text is 40 wide, so it starts at 80 when centred and at 60 when
    // right-aligned.
    const int left = static_cast<int>(std::round(x - (align == 1 ? (w - 2) / 2.0f : align == 2 ? w - 2 : 0)));
    const int top = static_cast<int>(std::round(y)) - baseline;
    for (int my = 0; my < h; ++my)
        for (int mx = 0; mx < w; ++mx) Blend(left + mx, top + my, c, mask[static_cast<std::size_t>(my * w + mx)]);
}

void PlotCanvas::TextUp(float x, float y, std::string_view text, float pixels, engine::Color c) {
    if (!font_ || text.empty()) return;
    int w, h, baseline;
    const std::vector<float> mask = TextMask(text, pixels, w, h, baseline);
    // The mask's column mx lands on row (bottom - mx), its row my on column (left + my).
    const int left = static_cast<int>(std::round(x - h / 2.0f));
    // The text's first column goes to the bottom row and later ones climb: with w = 40 and y = 100
    // they fill rows 120 down to 81.
    const int bottom = static_cast<int>(std::round(y + w / 2.0f));
    for (int my = 0; my < h; ++my)
        for (int mx = 0; mx < w; ++mx) Blend(left + my, bottom - mx, c, mask[static_cast<std::size_t>(my * w + mx)]);
}

bool PlotCanvas::WritePng(const std::string& path, std::string& why) const {
    std::vector<unsigned char> bytes(rgb_.size());
    for (std::size_t i = 0; i < rgb_.size(); ++i)
        bytes[i] = static_cast<unsigned char>(std::lround(std::clamp(rgb_[i], 0.0f, 1.0f) * 255));
    // Encoded in memory and moved into place whole, as every output of a run is.
    std::string png;
    // The encoder takes a plain function pointer, so the lambda captures nothing and the string
    // reaches it through the context pointer. Appending also suits output that arrives in several
    // pieces.
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width_, height_, 3, bytes.data(), width_ * 3)) {
        why = "the PNG could not be encoded";
        return false;
    }
    return engine::WriteFileAtomically(path, png, why);
}

#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

struct stbtt_fontinfo;

// A picture drawn in memory for charts: anti-aliased lines, discs and rectangles, text in DejaVu
// Sans (stb_truetype), written as a PNG (stb_image_write). Pixels, origin at the top left.
class PlotCanvas {
public:
    PlotCanvas(int width, int height, engine::Color background);
    ~PlotCanvas();
    PlotCanvas(const PlotCanvas&) = delete;
    PlotCanvas& operator=(const PlotCanvas&) = delete;

    // False when the font could not be read: text is then left out.
    bool HasFont() const { return font_ != nullptr; }

    void FillRect(float x0, float y0, float x1, float y1, engine::Color c);
    // A line `width` pixels thick; `dash` > 0 draws dashes and gaps of that length.
    void Line(float x0, float y0, float x1, float y1, float width, engine::Color c, float dash = 0);
    void Polyline(const std::vector<std::pair<float, float>>& points, float width, engine::Color c, float dash = 0);
    void Disc(float x, float y, float radius, engine::Color c);

    // Text with its baseline at y; `align` 0 left, 1 centre, 2 right of x.
    void Text(float x, float y, std::string_view text, float pixels, engine::Color c, int align = 0);
    // The same turned a quarter anticlockwise, reading upwards, centred on (x, y).
    void TextUp(float x, float y, std::string_view text, float pixels, engine::Color c);
    float TextWidth(std::string_view text, float pixels) const;

    // False with the reason when the file cannot be written.
    bool WritePng(const std::string& path, std::string& why) const;

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    // Blends `c` over the pixel with `coverage` 0..1.
    void Blend(int x, int y, engine::Color c, float coverage);
    // Coverage of the text's glyphs, `pixels` high, laid out from its left baseline point.
    std::vector<float> TextMask(std::string_view text, float pixels, int& w, int& h, int& baseline) const;

    int width_, height_;
    std::vector<float> rgb_;  // 3 per pixel, 0..1
    std::vector<unsigned char> fontFile_;
    stbtt_fontinfo* font_ = nullptr;
};

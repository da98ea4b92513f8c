/*
 * Checks the areas a texture reports as worth drawing: rectangles in 0..1 texture coordinates
 * outside which a bilinear sample finds only clear texels. A small picture type models the
 * sampling on the CPU, and a helper compares that model with the reported rectangles at random and
 * exact places. Further tests pin the results for clear, opaque, undersized and alpha-only input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Four bytes a texel, row by row from y 0, all clear at first. Only alpha is ever written, since
// the sampling model looks at nothing else.
struct Picture {
    int width, height;
    std::vector<std::uint8_t> rgba;
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w * h * 4), 0) {}
    void Set(int x, int y, std::uint8_t alpha) {
        rgba[static_cast<std::size_t>((y * width + x) * 4 + 3)] = alpha;
    }
    std::uint8_t Alpha(int x, int y) const {
        // Sampling near a border asks for texels outside the picture: at u 0, tx is -0.5 and x0 is
        // -1, which reads column 0.
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return rgba[static_cast<std::size_t>((y * width + x) * 4 + 3)];
    }
    // Whether a bilinear sample at (u, v), clamped to the edge, reads a texel that is not clear.
    bool SampleShows(float u, float v) const {
        const float tx = u * static_cast<float>(width) - 0.5f, ty = v * static_cast<float>(height) - 0.5f;
        const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
        // Exactly on a texel's centre the next texel has no weight, so it must not count. With
        // width 4, u 0.375 gives tx 1 and reads column 1 alone; u 0.25 gives tx 0.5 and reads
        // columns 0 and 1.
        const bool xs[2] = {true, tx > static_cast<float>(x0)}, ys[2] = {true, ty > static_cast<float>(y0)};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                if (xs[i] && ys[j] && Alpha(x0 + i, y0 + j) != 0) return true;
        return false;
    }
};

bool Inside(const std::vector<Rect>& areas, float u, float v) {
    for (const Rect& r : areas)
        if (u >= r.XMin() && u <= r.XMax() && v >= r.YMin() && v <= r.YMax()) return true;
    return false;
}

// Overlapping rectangles count twice, so the sum is never less than the area really covered.
double Area(const std::vector<Rect>& areas) {
    double a = 0;
    for (const Rect& r : areas) a += static_cast<double>(r.width) * r.height;
    return a;
}

// Whether every sample of `p` that reads a texel that is not clear lies inside its areas: random
// places, and every texel's centre and edges, where a sample reads one texel or two.
void ExpectCovered(const Picture& p, std::mt19937& random) {
    const std::vector<Rect> areas = Texture::VisibleAreas(p.width, p.height, p.rgba);
    std::uniform_real_distribution<float> any(0.0f, 1.0f);
    for (int i = 0; i < 2000; ++i) {
        const float u = any(random), v = any(random);
        if (p.SampleShows(u, v)) {
            ASSERT_TRUE(Inside(areas, u, v)) << p.width << "x" << p.height << " at " << u << ", " << v;
        }
    }
    // Steps of half a texel: odd x and y fall on centres, even ones on edges.
    for (int y = 0; y <= 2 * p.height; ++y)
        for (int x = 0; x <= 2 * p.width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(2 * p.width);
            const float v = static_cast<float>(y) / static_cast<float>(2 * p.height);
            if (p.SampleShows(u, v)) {
                ASSERT_TRUE(Inside(areas, u, v)) << p.width << "x" << p.height << " at " << u << ", " << v;
            }
        }
    for (const Rect& r : areas) {
        EXPECT_GE(r.XMin(), 0.0f);
        EXPECT_GE(r.YMin(), 0.0f);
        EXPECT_LE(r.XMax(), 1.0f);
        EXPECT_LE(r.YMax(), 1.0f);
    }
}

TEST(TextureVisibleAreas, EverySampleThatShowsLiesInsideThem) {
    std::mt19937 random(5);
    // One dot at each place in turn, then a few scattered over pictures of odd sizes.
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 18; ++x) {
            Picture p(18, 19);
            p.Set(x, y, 1);
            ExpectCovered(p, random);
            // A failed ASSERT only leaves the helper, so without this the loops would go on
            // through all 342 pictures.
            if (HasFatalFailure()) return;
        }
    for (const auto& [w, h, dots] : {std::tuple{37, 29, 6}, std::tuple{8, 40, 3}, std::tuple{3, 2, 1}}) {
        Picture p(w, h);
        // Dots may land on the same texel, so this is the most there can be; alpha is 1..255,
        // never clear.
        for (int i = 0; i < dots; ++i)
            p.Set(static_cast<int>(random() % static_cast<unsigned>(w)),
                  static_cast<int>(random() % static_cast<unsigned>(h)),
                  static_cast<std::uint8_t>(1 + random() % 255));
        ExpectCovered(p, random);
    }
    Picture dot(64, 64);
    dot.Set(30, 40, 255);
    EXPECT_LT(Area(Texture::VisibleAreas(64, 64, dot.rgba)), 0.1)
        << "a picture of one dot keeps little of its area";
}

TEST(TextureVisibleAreas, AClearPictureHasNoneAndAnOpaqueOneIsWhole) {
    Picture clear(20, 12);
    EXPECT_TRUE(Texture::VisibleAreas(20, 12, clear.rgba).empty());
    Picture opaque(20, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) opaque.Set(x, y, 255);
    EXPECT_EQ(Texture::VisibleAreas(20, 12, opaque.rgba), (std::vector<Rect>{{0, 0, 1, 1}}));
    // Too few bytes for the size: the whole picture, never a guess.
    EXPECT_EQ(Texture::VisibleAreas(20, 12, std::vector<std::uint8_t>(10)),
              (std::vector<Rect>{{0, 0, 1, 1}}));
}

TEST(TextureVisibleAreas, ATextureWithoutPixelsHereIsShownWhole) {
    auto glyphs = Texture::FromAlpha(4, 4, std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(glyphs->VisibleAreas(), (std::vector<Rect>{{0, 0, 1, 1}}));
    Picture p(16, 16);
    p.Set(1, 1, 255);
    auto picture = Texture::FromPixels(16, 16, p.rgba);
    ASSERT_EQ(picture->VisibleAreas().size(), 1u);
    // The dot shows only for u and v up to 2.5/16, yet the expected rectangle reaches 8/16: areas
    // may be larger than the tightest fit.
    EXPECT_EQ(picture->VisibleAreas()[0], (Rect{0, 0, 0.5f, 0.5f}));
}

}  // namespace

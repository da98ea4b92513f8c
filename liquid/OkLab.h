#pragma once
#include <cmath>

#include "engine/math/Color.h"

// Colours in Oklab, the space the liquid's colours are blended in: a blend of two colours there
// keeps their lightness (sRGB's own numbers, averaged, make most mixes darker), and a colour's
// chroma is its distance from grey, so a blend's lost chroma can be told and given back.
struct OkLab {
    float L = 0, a = 0, b = 0;

    float Chroma() const { return std::hypot(a, b); }

    // From an sRGB colour (0..1 a channel, as the game's colours are authored).
    static OkLab FromSrgb(engine::Color c) {
        const float r = ToLinear(c.r), g = ToLinear(c.g), bl = ToLinear(c.b);
        const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * bl);
        const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * bl);
        const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * bl);
        return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
                1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
                0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
    }
    // Back to sRGB, clamped into the displayable range (the shaders' conversion, for tests).
    engine::Color ToSrgb(float alpha = 1) const {
        const float l = Cube(L + 0.3963377774f * a + 0.2158037573f * b);
        const float m = Cube(L - 0.1055613458f * a - 0.0638541728f * b);
        const float s = Cube(L - 0.0894841775f * a - 1.2914855480f * b);
        return {ToSrgbChannel(4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s),
                ToSrgbChannel(-1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s),
                ToSrgbChannel(-0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s), alpha};
    }

private:
    static float Cube(float x) { return x * x * x; }
    static float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
    static float ToSrgbChannel(float c) {
        c = c < 0 ? 0 : (c > 1 ? 1 : c);
        return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
    }
};

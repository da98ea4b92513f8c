#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

// Axis-aligned rectangle: position of its minimum corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // The smallest rectangle that holds both.
    constexpr Rect Enclosing(const Rect& o) const {
        const float x0 = x < o.x ? x : o.x, y0 = y < o.y ? y : o.y;
        const float x1 = XMax() > o.XMax() ? XMax() : o.XMax(), y1 = YMax() > o.YMax() ? YMax() : o.YMax();
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // This rectangle scaled by (sx, sy) into another grid of pixels, rounded outwards to whole
    // pixels with `margin` more on every side, and kept within `bounds`.
    Rect ScaledOutwards(float sx, float sy, float margin, const Rect& bounds) const {
        const float x0 = std::max(std::floor(XMin() * sx) - margin, bounds.XMin());
        const float y0 = std::max(std::floor(YMin() * sy) - margin, bounds.YMin());
        const float x1 = std::min(std::ceil(XMax() * sx) + margin, bounds.XMax());
        const float y1 = std::min(std::ceil(YMax() * sy) + margin, bounds.YMax());
        return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
    }
    // This rectangle less the part of it `o` covers: up to four bands.
    std::vector<Rect> Without(const Rect& o) const {
        const float x0 = std::max(XMin(), o.XMin()), x1 = std::min(XMax(), o.XMax());
        const float y0 = std::max(YMin(), o.YMin()), y1 = std::min(YMax(), o.YMax());
        if (x1 <= x0 || y1 <= y0) return {*this};
        std::vector<Rect> out;
        auto add = [&](float a, float b, float c, float d) {
            if (c > a && d > b) out.push_back({a, b, c - a, d - b});
        };
        add(XMin(), YMin(), XMax(), y0);
        add(XMin(), y1, XMax(), YMax());
        add(XMin(), y0, x0, y1);
        add(x1, y0, XMax(), y1);
        return out;
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine

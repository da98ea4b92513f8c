/*
 * A small value type for rectangle arithmetic, usable in constant expressions. The maximum edges
 * are computed from corner and size on demand, so they cannot fall out of step with the fields.
 */
#pragma once
#include "engine/core/Vector2.h"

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
    // Minimum edges count as inside and maximum edges do not, so a point on the border of two
    // adjoining rectangles belongs to one only; zero width or height contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // The smallest rectangle that holds both.
    constexpr Rect Enclosing(const Rect& o) const {
        // An empty rectangle still counts by its corner: the default one with (5, 5, 2, 2) gives
        // (0, 0, 7, 7).
        const float x0 = x < o.x ? x : o.x, y0 = y < o.y ? y : o.y;
        const float x1 = XMax() > o.XMax() ? XMax() : o.XMax(), y1 = YMax() > o.YMax() ? YMax() : o.YMax();
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine

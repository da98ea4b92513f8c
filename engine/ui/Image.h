#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// Plain rectangle, a rectangle with rounded corners; a sprite name replaces either with a picture.
enum class ImageShape : std::int32_t { Rectangle = 0, RoundedRectangle = 1 };
enum class ImageType : std::int32_t { Simple = 0, Filled = 1 };
enum class FillMethod : std::int32_t {
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
};
// Fill origins: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1; Radial90 corners
// BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3; Radial180 edges Bottom 0, Left 1, Top 2,
// Right 3; Radial360 Bottom 0, Right 1, Top 2, Left 3.
enum class FillOrigin : std::int32_t { First = 0, Second = 1, Third = 2, Fourth = 3 };

class Image : public Graphic {
public:
    std::string sprite;  // resource name of the picture; empty draws the shape
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 0;  // canvas units, for RoundedRectangle
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    std::int32_t fillOrigin = 0;
    float fillAmount = 1;  // 0..1; read through FillAmount()
    bool fillClockwise = true;

    float FillAmount() const;
    void SetFillAmount(float amount);

    // For linear fills, the part of the screen rectangle that is drawn; for Simple images and
    // radial fills, the whole screen rectangle (a radial fill is cut by angle, see FillArc).
    Rect FilledScreenRect() const;
    struct Arc {
        Vector2 center;      // screen pixels
        float startDegrees;  // anticlockwise from +x
        float sweepDegrees;  // signed: negative runs clockwise
    };
    // The wedge a radial fill shows.
    Arc FillArc() const;
};

}  // namespace engine

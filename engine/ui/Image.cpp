/*
 * Works out which part of an image is shown when it is partly filled: a shortened rectangle for
 * linear fills, an arc for radial ones. Both start from the screen rectangle, or an empty one
 * without a layout rectangle, and from the clamped amount.
 */
#include "engine/ui/Image.h"

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Image::FillAmount() const {
    // The field can also be written directly, so it is clamped on reading as well as in the
    // setter.
    return Mathf::Clamp01(fillAmount);
}
void Image::SetFillAmount(float amount) {
    fillAmount = Mathf::Clamp01(amount);
}

Rect Image::FilledScreenRect() const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->ScreenRect() : Rect{};
    if (type != ImageType::Filled) return r;
    float f = FillAmount();
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * f;
        // Origin 1 fills from the far edge: x = 100, width 200 and amount 0.25 give w = 50
        // starting at 250.
        return fillOrigin == 1 ? Rect{r.x + r.width - w, r.y, w, r.height} : Rect{r.x, r.y, w, r.height};
    }
    if (fillMethod == FillMethod::Vertical) {
        float h = r.height * f;
        return fillOrigin == 1 ? Rect{r.x, r.y + r.height - h, r.width, h} : Rect{r.x, r.y, r.width, h};
    }
    return r;
}

Image::Arc Image::FillArc() const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->ScreenRect() : Rect{};
    float f = type == ImageType::Filled ? FillAmount() : 1.0f;
    float sign = fillClockwise ? -1.0f : 1.0f;
    // Masking keeps the table index within 0 to 3, so 5 becomes 1.
    int o = fillOrigin & 3;
    switch (fillMethod) {
        case FillMethod::Radial90: {
            // The wedge turns about the origin corner, sweeping the quarter inside the rectangle.
            const Vector2 corners[4] = {
                {r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
            // Clockwise from the corner's anticlockwise-most edge direction.
            const float cwStart[4] = {90, 0, 270, 180};
            const float ccwStart[4] = {0, 270, 180, 90};
            // From the bottom left corner, a clockwise fill of 0.5 starts at 90 degrees and sweeps
            // -45.
            return {corners[o], fillClockwise ? cwStart[o] : ccwStart[o], sign * 90 * f};
        }
        case FillMethod::Radial180: {
            const Vector2 centers[4] = {{r.Center().x, r.YMin()},
                                        {r.XMin(), r.Center().y},
                                        {r.Center().x, r.YMax()},
                                        {r.XMax(), r.Center().y}};
            const float cwStart[4] = {180, 90, 0, 270};
            const float ccwStart[4] = {0, 270, 180, 90};
            return {centers[o], fillClockwise ? cwStart[o] : ccwStart[o], sign * 180 * f};
        }
        case FillMethod::Radial360: {
            const float start[4] = {270, 0, 90, 180};  // bottom, right, top, left
            return {r.Center(), start[o], sign * 360 * f};
        }
        default:
            // Linear fills get a full circle here, whatever their amount.
            return {r.Center(), 0, 360};
    }
}

}  // namespace engine

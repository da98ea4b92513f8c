#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/core/TrackedComponent.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiQuads.h"

namespace engine {

class Graphic;

enum class CanvasScaleMode : std::int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
// How ScaleWithScreenSize meets a screen of another shape than the reference: blending the width
// and height ratios, or taking the smaller (Expand: the whole reference layout fits, the canvas
// grows the other way) or the larger (Shrink: the canvas is never larger than the reference).
enum class ScreenMatchMode : std::int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

// One thing to draw, in screen pixels (origin bottom left), in drawing order. Everything here is
// a copy: the list stays valid while the scene changes.
struct UiDrawItem {
    enum class Kind { Image, Text, Quads };
    Kind kind = Kind::Image;
    Rect rect;             // the element's screen rectangle
    Color color;           // final colour: authored colour x button tint x canvas-group alpha
    bool clipped = false;  // whether clipRect applies (a mask above)
    Rect clipRect;
    int canvasSortingOrder = 0;
    int order = 0;  // position in the canvas's drawing order
    // Image
    std::string sprite;
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 0;  // pixels
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    std::int32_t fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    Rect filledRect;  // linear fills: the drawn part; otherwise rect
    // Text
    std::string text;
    float fontSize = 0;  // pixels
    TextAlignment alignment = TextAlignment::Center;
    std::string font;
    // Quads (with `sprite`): centres and sizes in screen pixels, colours final
    std::vector<UiQuad> quads;
};

// Root of a screen-space UI: its rectangle covers the screen. Layout happens in canvas units; with
// ScaleWithScreenSize a canvas unit is a pixel of the reference resolution, and the scale factor
// follows the screen's width and height ratios to it as screenMatchMode says (blended
// logarithmically by matchWidthOrHeight, 0 following the width and 1 the height, or the smaller or
// the larger of the two).
class Canvas : public TrackedComponent<Canvas> {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};  // portrait
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1;  // for ConstantPixelSize
    std::int32_t sortingOrder = 0;  // higher draws on top and takes presses first

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas rectangle's size in canvas units.
    Vector2 Size() const;
    // A canvas below another canvas is only a plain element of it.
    bool IsRootCanvas() const;

    void Awake() override;

    // Appends what this canvas shows, back to front.
    void BuildDrawList(std::vector<UiDrawItem>& out) const;

    // State handed down while walking the canvas's hierarchy in drawing order.
    struct WalkState {
        float alpha = 1;
        bool blocksRaycasts = true;
        bool interactable = true;
        bool clipped = false;
        Rect clip;  // screen pixels
    };
    // Visits every enabled graphic of active objects, back to front.
    void Walk(const std::function<void(const Graphic&, const WalkState&)>& visit) const;

    // Enabled root canvases of the current runtime, back to front (by sorting order, then by
    // the order they were enabled in).
    static std::vector<Canvas*> ActiveRootCanvases();
    // Everything all canvases show, back to front.
    static std::vector<UiDrawItem> BuildAllDrawLists();
};

}  // namespace engine

/*
 * Puts the UI enumerations and components into the global type registry under the names authored
 * data uses, then binds some of their properties for animation. A component entry pairs names with
 * member pointers, and fields common to several graphics or buttons come from the shared helpers
 * in the header. The registry and the animation bindings are separate lists: a new field needs an
 * entry in each if it is to be both authored and animated. Bindings are small accessors without
 * captures, so they hold no state.
 */
#include "engine/ui/UiTypes.h"

#include "engine/anim/AnimationBindings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiQuads.h"

namespace engine {

void RegisterUiTypes() {
    TypeRegistry& r = TypeRegistry::Global();
    r.Enum<CanvasScaleMode>("CanvasScaleMode",
                            {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                             {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    r.Enum<ScreenMatchMode>("ScreenMatchMode", {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                                {"Expand", ScreenMatchMode::Expand},
                                                {"Shrink", ScreenMatchMode::Shrink}});
    // The text names and the C++ enumerators are tied together only by these pairs, so an
    // enumerator added to the header needs its own pair here.
    r.Enum<ImageShape>("ImageShape", {{"Rectangle", ImageShape::Rectangle},
                                      {"RoundedRectangle", ImageShape::RoundedRectangle}});
    r.Enum<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    r.Enum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                      {"Vertical", FillMethod::Vertical},
                                      {"Radial90", FillMethod::Radial90},
                                      {"Radial180", FillMethod::Radial180},
                                      {"Radial360", FillMethod::Radial360}});
    r.Enum<TextAlignment>("TextAlignment", {{"TopLeft", TextAlignment::TopLeft},
                                            {"Top", TextAlignment::Top},
                                            {"TopRight", TextAlignment::TopRight},
                                            {"Left", TextAlignment::Left},
                                            {"Center", TextAlignment::Center},
                                            {"Right", TextAlignment::Right},
                                            {"BottomLeft", TextAlignment::BottomLeft},
                                            {"Bottom", TextAlignment::Bottom},
                                            {"BottomRight", TextAlignment::BottomRight}});

    // Only the layout inputs are authored. The cached local position and its synced flag stay out;
    // Awake derives the plain transform's position from the anchored one.
    r.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    r.Component<Canvas>("Canvas")
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("constantScaleFactor", &Canvas::constantScaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder);
    r.Component<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    // The builder is kept in a named variable because AddGraphicFields takes a non-const
    // reference, which a temporary cannot bind to. The same holds for the image, text, quads and
    // button builders below.
    auto graphic = r.Component<Graphic>("Graphic");
    AddGraphicFields(graphic);
    auto image = r.Component<Image>("Image");
    // The helper returns the builder it was given, still typed for Image, so Image's own fields
    // can follow in the same chain. The fill origin is a plain integer field, since its meaning
    // depends on the fill method: 1 is Right for Horizontal but Top for Vertical.
    AddGraphicFields(image)
        .Field("sprite", &Image::sprite)
        .Field("shape", &Image::shape)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Method("SetFillAmount", &Image::SetFillAmount);
    auto text = r.Component<TextLabel>("TextLabel");
    AddGraphicFields(text)
        .Field("text", &TextLabel::text)
        .Field("fontSize", &TextLabel::fontSize)
        .Field("alignment", &TextLabel::alignment)
        .Field("font", &TextLabel::font)
        .Method("SetText", &TextLabel::SetText);
    auto quads = r.Component<UiQuads>("UiQuads");
    // The quad list is left out because code sets it each frame; only the picture's name is
    // authored.
    AddGraphicFields(quads).Field("sprite", &UiQuads::sprite);
    // Mask derives from Component and not from Graphic, so it gets no colour or raycast fields.
    r.Component<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
    auto button = r.Component<Button>("Button");
    AddButtonFields(button);

    AnimationBindings::RegisterColor<Image>(
        "Image", "color", [](const Image& i) { return i.color; }, [](Image& i, Color c) { i.color = c; });
    // Goes through the setter, the same route as the registered SetFillAmount method, while the
    // colour and alpha bindings write their fields directly.
    AnimationBindings::Register<Image>("Image", "fillAmount", [](Image& i, float v) { i.SetFillAmount(v); });
    AnimationBindings::RegisterColor<TextLabel>(
        "TextLabel", "color", [](const TextLabel& t) { return t.color; },
        [](TextLabel& t, Color c) { t.color = c; });
    AnimationBindings::Register<CanvasGroup>("CanvasGroup", "alpha",
                                             [](CanvasGroup& g, float v) { g.alpha = v; });
    // Animation curves carry floats, so the switch is cut at one half: 0.5 still gives false and
    // 0.51 gives true.
    AnimationBindings::Register<Button>(
        "Button", "interactable", [](Button& b, float v) { b.interactable = v > 0.5f; }, true);
}

}  // namespace engine

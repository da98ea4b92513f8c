#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
void Quad(std::vector<RenderVertex>& v, std::vector<std::uint32_t>& idx, Rect r, Rect uv, Color c) {
    const auto base = static_cast<std::uint32_t>(v.size());
    const float xs[4] = {r.XMin(), r.XMax(), r.XMax(), r.XMin()};
    const float ys[4] = {r.YMin(), r.YMin(), r.YMax(), r.YMax()};
    const float us[4] = {uv.XMin(), uv.XMax(), uv.XMax(), uv.XMin()};
    const float vs[4] = {uv.YMin(), uv.YMin(), uv.YMax(), uv.YMax()};
    for (int i = 0; i < 4; ++i) {
        RenderVertex x{};
        x.position[0] = xs[i];
        x.position[1] = ys[i];
        x.uv[0] = us[i];
        x.uv[1] = vs[i];
        x.color[0] = c.r;
        x.color[1] = c.g;
        x.color[2] = c.b;
        x.color[3] = c.a;
        v.push_back(x);
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A quad turned about its centre, showing the whole picture.
void TurnedQuad(std::vector<RenderVertex>& v, std::vector<std::uint32_t>& idx, const UiQuad& q) {
    const auto base = static_cast<std::uint32_t>(v.size());
    const float a = q.degrees * 0.017453292f, c = std::cos(a), s = std::sin(a);
    const float hx = q.size.x * 0.5f, hy = q.size.y * 0.5f;
    const float xs[4] = {-hx, hx, hx, -hx}, ys[4] = {-hy, -hy, hy, hy};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        RenderVertex x{};
        x.position[0] = q.center.x + xs[i] * c - ys[i] * s;
        x.position[1] = q.center.y + xs[i] * s + ys[i] * c;
        x.uv[0] = us[i];
        x.uv[1] = vs[i];
        x.color[0] = q.color.r;
        x.color[1] = q.color.g;
        x.color[2] = q.color.b;
        x.color[3] = q.color.a;
        v.push_back(x);
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A rounded rectangle as the part its shape leaves whole, flat quads, and its rim (the corners and
// a pixel along each side), the only part where the shape cuts. `radius` as the shader takes it.
void SplitRounded(Rect r, float radius, std::vector<Rect>& whole, std::vector<Rect>& rim) {
    const float R = std::min(radius, std::min(r.width, r.height) * 0.5f);
    const float x0 = r.XMin(), x1 = r.XMax(), y0 = r.YMin(), y1 = r.YMax();
    auto add = [](std::vector<Rect>& to, float a, float b, float c, float d) {
        if (c > a && d > b) to.push_back({a, b, c - a, d - b});
    };
    // Every pixel centre here is a pixel or more inside the shape: fully covered.
    add(whole, x0 + 1, y0 + R, x1 - 1, y1 - R);
    add(whole, x0 + R, y0 + 1, x1 - R, y0 + R);
    add(whole, x0 + R, y1 - R, x1 - R, y1 - 1);
    add(rim, x0, y0, x0 + R, y0 + R);
    add(rim, x1 - R, y0, x1, y0 + R);
    add(rim, x0, y1 - R, x0 + R, y1);
    add(rim, x1 - R, y1 - R, x1, y1);
    add(rim, x0 + R, y0, x1 - R, y0 + 1);
    add(rim, x0 + R, y1 - 1, x1 - R, y1);
    add(rim, x0, y0 + R, x0 + 1, y1 - R);
    add(rim, x1 - 1, y0 + R, x1, y1 - R);
}

// The rectangle an image surely paints over with its own opaque colour, if any: a plain colour,
// fully opaque, no picture, no radial cut or mask; a rounded one its band between the corners.
std::optional<Rect> OpaqueCore(const UiDrawItem& it) {
    if (it.kind != UiDrawItem::Kind::Image || it.color.a < 1 || !it.sprite.empty() || it.clipped) return std::nullopt;
    const bool filled = it.type == ImageType::Filled;
    if (filled && it.fillMethod != FillMethod::Horizontal && it.fillMethod != FillMethod::Vertical) return std::nullopt;
    const Rect r = filled ? it.filledRect : it.rect;
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    if (it.shape != ImageShape::RoundedRectangle || it.cornerRadius <= 0) return r;
    if (filled || it.cornerRadius < 1) return std::nullopt;
    std::vector<Rect> whole, rim;
    SplitRounded(r, it.cornerRadius, whole, rim);
    if (whole.empty()) return std::nullopt;
    return whole.front();
}

// `r` less the part of it `o` covers: up to four bands.
std::vector<Rect> Uncovered(Rect r, Rect o) {
    const float x0 = std::max(r.XMin(), o.XMin()), x1 = std::min(r.XMax(), o.XMax());
    const float y0 = std::max(r.YMin(), o.YMin()), y1 = std::min(r.YMax(), o.YMax());
    if (x1 <= x0 || y1 <= y0) return {r};
    std::vector<Rect> out;
    auto add = [&](float a, float b, float c, float d) {
        if (c > a && d > b) out.push_back({a, b, c - a, d - b});
    };
    add(r.XMin(), r.YMin(), r.XMax(), y0);
    add(r.XMin(), y1, r.XMax(), r.YMax());
    add(r.XMin(), y0, x0, y1);
    add(x1, y0, r.XMax(), y1);
    return out;
}

// The wedge a radial fill shows: centre, start angle and signed sweep (anticlockwise positive).
void RadialArc(const UiDrawItem& it, float& cx, float& cy, float& start, float& sweep) {
    const Rect r = it.rect;
    const float f = it.type == ImageType::Filled ? std::clamp(it.fillAmount, 0.0f, 1.0f) : 1.0f;
    const float sign = it.fillClockwise ? -1.0f : 1.0f;
    const int o = it.fillOrigin & 3;
    switch (it.fillMethod) {
        case FillMethod::Radial90: {
            const float xs[4] = {r.XMin(), r.XMin(), r.XMax(), r.XMax()};
            const float ys[4] = {r.YMin(), r.YMax(), r.YMax(), r.YMin()};
            const float cw[4] = {90, 0, 270, 180}, ccw[4] = {0, 270, 180, 90};
            cx = xs[o];
            cy = ys[o];
            start = it.fillClockwise ? cw[o] : ccw[o];
            sweep = sign * 90 * f;
            return;
        }
        case FillMethod::Radial180: {
            const float xs[4] = {r.Center().x, r.XMin(), r.Center().x, r.XMax()};
            const float ys[4] = {r.YMin(), r.Center().y, r.YMax(), r.Center().y};
            const float cw[4] = {180, 90, 0, 270}, ccw[4] = {0, 270, 180, 90};
            cx = xs[o];
            cy = ys[o];
            start = it.fillClockwise ? cw[o] : ccw[o];
            sweep = sign * 180 * f;
            return;
        }
        default: {
            const float s[4] = {270, 0, 90, 180};
            cx = r.Center().x;
            cy = r.Center().y;
            start = s[o];
            sweep = sign * 360 * f;
        }
    }
}
}  // namespace

std::vector<Rect> UiRenderer::OpaqueAreas(std::span<const UiDrawItem> items) {
    std::vector<Rect> out;
    for (const UiDrawItem& it : items)
        if (const std::optional<Rect> core = OpaqueCore(it)) out.push_back(*core);
    return out;
}

std::optional<std::size_t> UiRenderer::FullScreenDim(std::span<const UiDrawItem> items, int width, int height) {
    const auto coversScreen = [&](const Rect& r) {
        return r.XMin() <= 0 && r.YMin() <= 0 && r.XMax() >= static_cast<float>(width) &&
               r.YMax() >= static_cast<float>(height);
    };
    for (std::size_t i = items.size(); i-- > 0;) {
        const UiDrawItem& it = items[i];
        const bool plain = it.kind == UiDrawItem::Kind::Image && it.sprite.empty() &&
                           it.shape == ImageShape::Rectangle && it.type == ImageType::Simple;
        if (plain && !it.clipped && it.color.a > 0 && it.color.a < 1 && coversScreen(it.rect)) return i;
    }
    return std::nullopt;
}

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() = default;

Texture* UiRenderer::SpriteTexture(const std::string& name) {
    return Texture::LoadSprite(name);
}

void UiRenderer::Submit(Material& material, Texture* texture, std::uint32_t keywords) {
    if (indices_.empty()) return;
    Shader* shader = material.GetShader();
    auto& fs = ShaderFrameState::Current();
    fs.mainTexture = texture;
    if (shader && shader->Bind(0, &material, Matrix4x4::Identity(), keywords)) {
        batch_.Upload(vertices_.data(), vertices_.size(), indices_.data(), indices_.size(),
                      BufferUsage::Stream);
        batch_.Draw(indices_.size());
    }
    fs.mainTexture = nullptr;
    vertices_.clear();
    indices_.clear();
}

void UiRenderer::Draw(std::span<const UiDrawItem> items, int width, int height) {
    if (items.empty() || !GraphicsDevice::Available()) return;
    if (!image_ || !image_->GetShader()) image_ = Material::Create("UI/Default");
    if (!text_ || !text_->GetShader()) text_ = Material::Create("UI/Text");
    static const std::uint32_t kPicture = Shader::KeywordBit("PICTURE");
    static const std::uint32_t kRounded = Shader::KeywordBit("ROUNDED");
    static const std::uint32_t kRadial = Shader::KeywordBit("RADIAL");
    static const std::uint32_t kDistanceField = Shader::KeywordBit("SDF");
    GraphicsDevice::SetViewport(0, 0, width, height);
    auto& fs = ShaderFrameState::Current();
    fs.screenWidth = static_cast<float>(width);
    fs.screenHeight = static_cast<float>(height);
    RenderState state;
    state.depth = {false, CompareFunction::Always};
    state.blend = {true, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, true};
    GraphicsDevice::ApplyState(state);

    // For each item, the later opaque panel that hides most of it (a dim behind a card).
    std::vector<std::optional<Rect>> cores(items.size());
    for (std::size_t j = 0; j < items.size(); ++j) cores[j] = OpaqueCore(items[j]);
    auto hiddenBy = [&](std::size_t i, Rect r) -> std::optional<Rect> {
        std::optional<Rect> best;
        float bestArea = 0;
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            if (!cores[j]) continue;
            const Rect& o = *cores[j];
            const float w = std::min(r.XMax(), o.XMax()) - std::max(r.XMin(), o.XMin());
            const float h = std::min(r.YMax(), o.YMax()) - std::max(r.YMin(), o.YMin());
            if (w > 0 && h > 0 && w * h > bestArea) {
                bestArea = w * h;
                best = o;
            }
        }
        return best;
    };

    for (std::size_t index = 0; index < items.size(); ++index) {
        const UiDrawItem& it = items[index];
        if (it.color.a <= 0) continue;
        if (it.clipped) {
            if (it.clipRect.width <= 0 || it.clipRect.height <= 0) continue;
            GraphicsDevice::SetScissor(it.clipRect);
        } else {
            GraphicsDevice::SetScissor(std::nullopt);
        }
        if (it.kind == UiDrawItem::Kind::Image) {
            Texture* tex = it.sprite.empty() ? nullptr : SpriteTexture(it.sprite);
            const bool filled = it.type == ImageType::Filled;
            const bool radial =
                filled && it.fillMethod != FillMethod::Horizontal && it.fillMethod != FillMethod::Vertical;
            Rect r = filled && !radial ? it.filledRect : it.rect;
            if (r.width <= 0 || r.height <= 0) continue;
            // Texture coordinates follow the cut of a linear fill.
            Rect uv{(r.x - it.rect.x) / it.rect.width, (r.y - it.rect.y) / it.rect.height,
                    r.width / it.rect.width, r.height / it.rect.height};
            float cx = 0, cy = 0, start = 0, sweep = 360;
            if (radial) RadialArc(it, cx, cy, start, sweep);
            if (radial && sweep == 0) continue;
            const bool rounded = it.shape == ImageShape::RoundedRectangle && !tex && it.cornerRadius > 0;
            // Only what the image needs runs per pixel: a plain rectangle is a flat blended quad.
            std::uint32_t keywords = 0;
            if (tex) keywords |= kPicture;
            if (rounded) {
                keywords |= kRounded;
                image_->SetColor("_Rect", {it.rect.x, it.rect.y, it.rect.width, it.rect.height});
                image_->SetColor("_Shape", {it.cornerRadius, 0, 0, 0});
            }
            if (radial) {
                keywords |= kRadial;
                image_->SetColor("_Arc", {cx, cy, start, sweep});
            }
            if (rounded && !radial && r == it.rect && it.cornerRadius >= 1) {
                // The shape's code runs only on the rim: inside, a rounded panel is a flat quad.
                std::vector<Rect> whole, rim;
                SplitRounded(r, it.cornerRadius, whole, rim);
                for (const Rect& part : whole) Quad(vertices_, indices_, part, uv, it.color);
                Submit(*image_, nullptr, keywords & ~kRounded);
                for (const Rect& part : rim) Quad(vertices_, indices_, part, uv, it.color);
                Submit(*image_, nullptr, keywords);
                continue;
            }
            if (keywords == 0 && !filled) {
                // A plain rectangle draws only what no later opaque panel paints over.
                if (const std::optional<Rect> cover = hiddenBy(index, r)) {
                    for (const Rect& part : Uncovered(r, *cover)) Quad(vertices_, indices_, part, uv, it.color);
                    Submit(*image_, nullptr, 0);
                    continue;
                }
            }
            Quad(vertices_, indices_, r, uv, it.color);
            Submit(*image_, tex, keywords);
        } else if (it.kind == UiDrawItem::Kind::Quads) {
            // However many, one call: confetti costs its pixels, not a draw per piece.
            Texture* tex = it.sprite.empty() ? nullptr : SpriteTexture(it.sprite);
            for (const UiQuad& q : it.quads)
                if (q.color.a > 0 && q.size.x > 0 && q.size.y > 0) TurnedQuad(vertices_, indices_, q);
            Submit(*image_, tex, tex ? kPicture : 0);
        } else {
            FontAtlas* font = FontAtlas::Named(it.font);
            if (!font || it.text.empty()) continue;
            const int a = static_cast<int>(it.alignment);
            for (const auto& q : font->Layout(it.text, it.fontSize, it.rect, a % 3, a / 3))
                Quad(vertices_, indices_, q.screen, q.uv, it.color);
            Submit(*text_, &font->AtlasTexture(), font->DistanceField() ? kDistanceField : 0);
        }
    }
    GraphicsDevice::SetScissor(std::nullopt);
}

}  // namespace engine

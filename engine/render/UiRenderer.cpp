/*
 * Turns a list of UI items, later ones on top, into fewer GL draws where their order allows it.
 * Draw builds each item's quads in vertices_ and indices_ and hands them, with a description of
 * their state, to Place, which moves them into a batch and empties both. Once the items are
 * placed, Submit sets the state and draws batch by batch. Helpers save pixels by leaving out clear
 * or hidden parts and keeping the rounded shape's code to the rim. Batches are reused between
 * calls, so only the first used_ of them are current.
 */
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
// Corners run round the rectangle from (XMin, YMin), and the two triangles share the diagonal from
// corner 0 to corner 2. base makes the indices count on from the vertices already there: with 4
// present, the new ones are 4, 5, 6, 4, 6, 7.
void Quad(std::vector<RenderVertex>& v, std::vector<std::uint32_t>& idx, Rect r, Rect uv, Color c) {
    const auto base = static_cast<std::uint32_t>(v.size());
    const float xs[4] = {r.XMin(), r.XMax(), r.XMax(), r.XMin()};
    const float ys[4] = {r.YMin(), r.YMin(), r.YMax(), r.YMax()};
    const float us[4] = {uv.XMin(), uv.XMax(), uv.XMax(), uv.XMin()};
    const float vs[4] = {uv.YMin(), uv.YMin(), uv.YMax(), uv.YMax()};
    for (int i = 0; i < 4; ++i) {
        // Value-initialised, so the third position component and the extra fields, which only
        // rounded shapes fill in, are 0.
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
    // Degrees to radians, a positive angle turning x towards y. A 40 x 20 quad at 90 degrees has
    // its corner (20, -10) moved to (10, 20) from the centre.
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

// A picture's quad `r` showing `uv` of `tex`, cut to the parts where the picture is not clear: the
// same pixels at the same texture coordinates, without the blending of clear ones.
void PictureQuads(std::vector<RenderVertex>& v, std::vector<std::uint32_t>& idx, Rect r, Rect uv,
                  Texture& tex, Color c) {
    // Maps a texture coordinate to a position in the quad. The ends come back exactly, so a cut at
    // the edge of uv lies on the quad's own edge without rounding. For a quad from x = 100 to 300
    // showing 0 to 1, 0.25 gives 150.
    const auto along = [](float t, float t0, float t1, float p0, float p1) {
        return t <= t0 ? p0 : t >= t1 ? p1 : p0 + (t - t0) / (t1 - t0) * (p1 - p0);
    };
    for (const Rect& area : tex.VisibleAreas()) {
        const float u0 = std::max(area.XMin(), uv.XMin()), u1 = std::min(area.XMax(), uv.XMax());
        const float v0 = std::max(area.YMin(), uv.YMin()), v1 = std::min(area.YMax(), uv.YMax());
        // The area lies outside the shown part of the picture or only touches it.
        if (u1 <= u0 || v1 <= v0) continue;
        if (u0 == uv.XMin() && u1 == uv.XMax() && v0 == uv.YMin() && v1 == uv.YMax()) {
            Quad(v, idx, r, uv, c);
            continue;
        }
        const float x0 = along(u0, uv.XMin(), uv.XMax(), r.XMin(), r.XMax());
        const float x1 = along(u1, uv.XMin(), uv.XMax(), r.XMin(), r.XMax());
        const float y0 = along(v0, uv.YMin(), uv.YMax(), r.YMin(), r.YMax());
        const float y1 = along(v1, uv.YMin(), uv.YMax(), r.YMin(), r.YMax());
        Quad(v, idx, {x0, y0, x1 - x0, y1 - y0}, {u0, v0, u1 - u0, v1 - v0}, c);
    }
}

// A rounded rectangle as the part its shape leaves whole, flat quads, and its rim (the corners and
// a pixel along each side), the only part where the shape cuts. `radius` as the shader takes it.
void SplitRounded(Rect r, float radius, std::vector<Rect>& whole, std::vector<Rect>& rim) {
    // Beyond half the smaller side the corners would overlap. A 100 x 60 panel at radius 10 gives
    // a band of 98 x 40, two strips of 80 x 9, four 10 x 10 corners and four edges one pixel
    // thick.
    const float R = std::min(radius, std::min(r.width, r.height) * 0.5f);
    const float x0 = r.XMin(), x1 = r.XMax(), y0 = r.YMin(), y1 = r.YMax();
    auto add = [](std::vector<Rect>& to, float a, float b, float c, float d) {
        // Drops empty pieces: at radius 30 the same 100 x 60 panel has no band, because its upper
        // and lower limits meet.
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
    // A clipped item is left out because its scissor may cut away part of the rectangle.
    if (it.kind != UiDrawItem::Kind::Image || it.color.a < 1 || !it.sprite.empty() || it.clipped) return std::nullopt;
    const bool filled = it.type == ImageType::Filled;
    if (filled && it.fillMethod != FillMethod::Horizontal && it.fillMethod != FillMethod::Vertical) return std::nullopt;
    const Rect r = filled ? it.filledRect : it.rect;
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    if (it.shape != ImageShape::RoundedRectangle || it.cornerRadius <= 0) return r;
    // Below a radius of 1 the one-pixel edges of SplitRounded would run into its other pieces.
    if (filled || it.cornerRadius < 1) return std::nullopt;
    std::vector<Rect> whole, rim;
    SplitRounded(r, it.cornerRadius, whole, rim);
    if (whole.empty()) return std::nullopt;
    // The first piece is the band if there is one, otherwise a strip beside it; both lie where the
    // shape is solid.
    return whole.front();
}

// The wedge a radial fill shows: centre, start angle and signed sweep (anticlockwise positive).
void RadialArc(const UiDrawItem& it, float& cx, float& cy, float& start, float& sweep) {
    const Rect r = it.rect;
    const float f = it.type == ImageType::Filled ? std::clamp(it.fillAmount, 0.0f, 1.0f) : 1.0f;
    const float sign = it.fillClockwise ? -1.0f : 1.0f;
    // Keeps the table index within 0 to 3 whatever number the item holds.
    const int o = it.fillOrigin & 3;
    switch (it.fillMethod) {
        case FillMethod::Radial90: {
            const float xs[4] = {r.XMin(), r.XMin(), r.XMax(), r.XMax()};
            const float ys[4] = {r.YMin(), r.YMax(), r.YMax(), r.YMin()};
            // Starting angles that keep the sweep inside the rectangle. At the corner (XMin,
            // YMin), clockwise runs from 90 down to 0 and anticlockwise from 0 up to 90; a
            // clockwise amount of 0.5 gives start 90 and sweep -45.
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
            // The centre is the middle of a side, and the two starting angles lie half a turn
            // apart, so both directions cover the same half: at the YMin side, 180 down to 0 or 0
            // up to 180.
            const float cw[4] = {180, 90, 0, 270}, ccw[4] = {0, 270, 180, 90};
            cx = xs[o];
            cy = ys[o];
            start = it.fillClockwise ? cw[o] : ccw[o];
            sweep = sign * 180 * f;
            return;
        }
        default: {
            // One table serves both directions, since a full turn can start at the same side
            // either way; only the sign of the sweep differs.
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

// Searches from the end, so with several dims the index is that of the one drawn last. Alpha must
// lie strictly between 0 and 1: at 0 the item shows nothing, and at 1 it hides what is below
// instead of dimming it.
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

// Moves the gathered geometry into a batch and leaves vertices_ and indices_ empty for the next
// item. With nothing gathered it returns at once, which Draw relies on when an item turns out
// wholly hidden or clear.
void UiRenderer::Place(const DrawKind& kind) {
    if (indices_.empty()) return;
    Rect bounds{vertices_.front().position[0], vertices_.front().position[1], 0, 0};
    for (const RenderVertex& v : vertices_) bounds = bounds.Enclosing({v.position[0], v.position[1], 0, 0});
    // The comparisons are strict, so rectangles that only share an edge do not overlap. A batch
    // keeps one rectangle per placement, so the gaps between them do not count as covered.
    const auto overlaps = [&](const Batch& b) {
        return std::any_of(b.bounds.begin(), b.bounds.end(), [&](const Rect& o) {
            return bounds.XMin() < o.XMax() && o.XMin() < bounds.XMax() && bounds.YMin() < o.YMax() &&
                   o.YMin() < bounds.YMax();
        });
    };
    // The latest draw of the same kind takes it, when nothing drawn after that one overlaps it: what
    // covers no common pixel may be drawn in any order, and one draw costs less than several.
    Batch* into = nullptr;
    // Goes back from the newest batch. Take a panel, a label on it and a second panel of the same
    // kind: lying elsewhere, the second passes over the label and joins the first; lying over the
    // label, it stops there and opens a new batch. The kind is tested before the overlap because
    // triangles within one draw keep their order.
    for (std::size_t i = used_; i-- > 0;) {
        if (batches_[i].kind == kind) {
            into = &batches_[i];
            break;
        }
        if (overlaps(batches_[i])) break;
    }
    if (!into) {
        // Batches left from an earlier call are refilled before new ones are added.
        if (used_ == batches_.size()) batches_.emplace_back();
        into = &batches_[used_++];
        into->kind = kind;
        into->bounds.clear();
        into->vertices.clear();
        into->indices.clear();
    }
    into->bounds.push_back(bounds);
    const auto base = static_cast<std::uint32_t>(into->vertices.size());
    into->vertices.insert(into->vertices.end(), vertices_.begin(), vertices_.end());
    // The gathered indices count from 0, so they shift by the vertices the batch already holds.
    for (const std::uint32_t i : indices_) into->indices.push_back(base + i);
    vertices_.clear();
    indices_.clear();
}

void UiRenderer::Submit(Batch& batch) {
    static const std::uint32_t kRadial = Shader::KeywordBit("RADIAL");
    const DrawKind& kind = batch.kind;
    Shader* shader = kind.material->GetShader();
    if (!shader || batch.indices.empty()) return;
    RenderState state;
    state.depth = {false, CompareFunction::Always};
    // Opaque pixels blended over what is there are themselves: no need to read what is there.
    if (!kind.opaque) state.blend = {true, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, true};
    GraphicsDevice::ApplyState(state);
    GraphicsDevice::SetScissor(kind.scissor);
    // Batches share the material, so the arc has to be set here, right before Bind; set while
    // items were being collected, the last one would win for all.
    if (kind.keywords & kRadial) kind.material->SetColor("_Arc", kind.arc);
    auto& fs = ShaderFrameState::Current();
    fs.mainTexture = kind.texture;
    if (shader->Bind(0, kind.material, Matrix4x4::Identity(), kind.keywords)) {
        batch_.Upload(batch.vertices.data(), batch.vertices.size(), batch.indices.data(),
                      batch.indices.size(), BufferUsage::Stream);
        batch_.Draw(batch.indices.size());
    }
    // Keeps the frame state from pointing at this batch's texture after the draw.
    fs.mainTexture = nullptr;
}

void UiRenderer::Draw(std::span<const UiDrawItem> items, int width, int height) {
    if (items.empty() || !GraphicsDevice::Available()) return;
    // Made on first use, and again if the material no longer has a shader.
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
    used_ = 0;
    vertices_.clear();
    indices_.clear();

    // For each item, the later opaque panel that hides most of it (a dim behind a card).
    std::vector<std::optional<Rect>> cores(items.size());
    // Worked out once per item, as hiddenBy goes through the later items again for each plain
    // rectangle.
    for (std::size_t j = 0; j < items.size(); ++j) cores[j] = OpaqueCore(items[j]);
    // Earlier items lie beneath and cannot hide anything, so the search starts at i + 1. Of
    // several covers the one with the largest common area wins, and the result is its whole
    // rectangle, not just the common part.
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
        if (it.clipped && (it.clipRect.width <= 0 || it.clipRect.height <= 0)) continue;
        DrawKind draw;
        draw.scissor = it.clipped ? std::optional<Rect>(it.clipRect) : std::nullopt;
        if (it.kind == UiDrawItem::Kind::Image) {
            // A picture that cannot be loaded leaves tex null, and the item is then drawn as a
            // shape in its plain colour.
            Texture* tex = it.sprite.empty() ? nullptr : SpriteTexture(it.sprite);
            const bool filled = it.type == ImageType::Filled;
            const bool radial =
                filled && it.fillMethod != FillMethod::Horizontal && it.fillMethod != FillMethod::Vertical;
            // A linear fill shrinks the rectangle; a radial one keeps it whole and leaves the cut
            // to the shader. For an image 200 wide filled over its last 50 units, the coordinates
            // below start at 0.75 and are 0.25 wide.
            Rect r = filled && !radial ? it.filledRect : it.rect;
            if (r.width <= 0 || r.height <= 0) continue;
            // Texture coordinates follow the cut of a linear fill.
            Rect uv{(r.x - it.rect.x) / it.rect.width, (r.y - it.rect.y) / it.rect.height,
                    r.width / it.rect.width, r.height / it.rect.height};
            float cx = 0, cy = 0, start = 0, sweep = 360;
            if (radial) RadialArc(it, cx, cy, start, sweep);
            // A fill amount of 0 shows no wedge at all.
            if (radial && sweep == 0) continue;
            const bool rounded = it.shape == ImageShape::RoundedRectangle && !tex && it.cornerRadius > 0;
            // Only what the image needs runs per pixel: a plain rectangle is a flat blended quad.
            draw.material = image_.get();
            draw.texture = tex;
            if (tex) draw.keywords |= kPicture;
            if (rounded) draw.keywords |= kRounded;
            if (radial) {
                draw.keywords |= kRadial;
                draw.arc = {cx, cy, start, sweep};
            }
            // The rounded rectangle rides on its vertices, so that panels of any size share a draw.
            const auto shaped = [&] {
                if (!rounded) return;
                for (RenderVertex& v : vertices_) {
                    v.position[2] = it.cornerRadius;
                    v.extra[0] = it.rect.x;
                    v.extra[1] = it.rect.y;
                    v.extra[2] = it.rect.width;
                    v.extra[3] = it.rect.height;
                }
            };
            const bool opaque = it.color.a >= 1;
            // The split needs the uncut rectangle; a radial cut or a partial fill goes through as
            // one quad with the shape's code on all of it.
            if (rounded && !radial && r == it.rect && it.cornerRadius >= 1) {
                // The shape's code runs only on the rim: inside, a rounded panel is a flat quad.
                std::vector<Rect> whole, rim;
                SplitRounded(r, it.cornerRadius, whole, rim);
                for (const Rect& part : whole) Quad(vertices_, indices_, part, uv, it.color);
                DrawKind inside = draw;
                inside.keywords &= ~kRounded;
                inside.opaque = opaque;
                // Has to come before the rim's quads are built: it empties vertices_, so that
                // shaped() marks only the rim.
                Place(inside);
                for (const Rect& part : rim) Quad(vertices_, indices_, part, uv, it.color);
                shaped();
                Place(draw);
                continue;
            }
            // A picture, a rounded corner or a radial cut can leave pixels see-through even at
            // alpha 1, so only a draw without keywords may go unblended.
            if (draw.keywords == 0) draw.opaque = opaque;
            if (draw.keywords == 0 && !filled) {
                // A plain rectangle draws only what no later opaque panel paints over.
                if (const std::optional<Rect> cover = hiddenBy(index, r)) {
                    // The parts can share one uv because there is no picture to sample. A dim of
                    // 1000 x 800 under a card of 400 x 300 saves 120000 of its 800000 pixels.
                    for (const Rect& part : r.Without(*cover)) Quad(vertices_, indices_, part, uv, it.color);
                    Place(draw);
                    continue;
                }
            }
            if (tex)
                PictureQuads(vertices_, indices_, r, uv, *tex, it.color);
            else
                Quad(vertices_, indices_, r, uv, it.color);
            shaped();
            Place(draw);
        } else if (it.kind == UiDrawItem::Kind::Quads) {
            // However many, one call: confetti costs its pixels, not a draw per piece.
            Texture* tex = it.sprite.empty() ? nullptr : SpriteTexture(it.sprite);
            // Invisible pieces are skipped one by one. The item's own alpha, tested above, only
            // decides whether the group is drawn at all, since TurnedQuad takes the colour of each
            // piece.
            for (const UiQuad& q : it.quads)
                if (q.color.a > 0 && q.size.x > 0 && q.size.y > 0) TurnedQuad(vertices_, indices_, q);
            draw.material = image_.get();
            draw.texture = tex;
            if (tex) draw.keywords |= kPicture;
            Place(draw);
        } else {
            FontAtlas* font = FontAtlas::Named(it.font);
            if (!font || it.text.empty()) continue;
            // One number holds column and row, three columns to a row: 5 gives column 2 and row 1.
            const int a = static_cast<int>(it.alignment);
            for (const auto& q : font->Layout(it.text, it.fontSize, it.rect, a % 3, a / 3))
                Quad(vertices_, indices_, q.screen, q.uv, it.color);
            draw.material = text_.get();
            draw.texture = &font->AtlasTexture();
            draw.keywords = font->DistanceField() ? kDistanceField : 0;
            Place(draw);
        }
    }
    for (std::size_t i = 0; i < used_; ++i) Submit(batches_[i]);
    // Without this, later drawing would stay cut to the last batch's scissor.
    GraphicsDevice::SetScissor(std::nullopt);
}

}  // namespace engine

#include "liquid/LiquidFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SpriteRenderer.h"
#include "liquid/LiquidMotion.h"

using namespace engine;

namespace {
// A falling piece's field reaches as far along its way as it falls in this long (game seconds), at
// most kMaxStretch radii further: pieces that follow each other in a stream overlap into a rope.
constexpr float kStretchTime = 0.05f, kMaxStretch = 1.5f;
// The surface of a dense heap lies 0.6 of a radius beyond its outer pieces (0.49 for a piece on its
// own): no pixel further out needs the composite.
constexpr float kSurfaceReach = 0.75f;
// Pieces no camera drew for this many frames are forgotten.
constexpr std::int64_t kForgetAfter = 30;
constexpr float kSqrt3 = 1.7320508f;
// A settled body's interior shows one colour blend along a run of cells while it stays within this
// much of a straight line (sRGB, 0..1); otherwise the run is split.
constexpr float kInteriorTolerance = 1.5f / 255;

RenderVertex FieldVertex(Vector3 p, float u, float v, OkLab colour, float chroma, float strength, float level,
                         float sharpness, float cut) {
    RenderVertex out{};
    out.position[0] = p.x;
    out.position[1] = p.y;
    out.position[2] = p.z;
    out.uv[0] = u;
    out.uv[1] = v;
    out.color[0] = colour.L;
    out.color[1] = colour.a + 0.5f;
    out.color[2] = colour.b + 0.5f;
    out.color[3] = strength;
    out.extra[0] = chroma;
    out.extra[1] = level;
    out.extra[2] = sharpness;
    out.extra[3] = cut;
    return out;
}

bool InTrapezoid(Vector2 p, const LevelSurface::Band& b, float inset) {
    if (p.y < b.y[0] || p.y > b.y[1]) return false;
    const float t = (p.y - b.y[0]) / std::max(b.y[1] - b.y[0], 1e-6f);
    const float left = b.left[0] + (b.left[1] - b.left[0]) * t, right = b.right[0] + (b.right[1] - b.right[0]) * t;
    return p.x >= left + inset && p.x <= right - inset;
}
}  // namespace

float LiquidFrame::Stretch(float speed, float radius) {
    return radius > 0 ? 1 + std::min(kMaxStretch, speed * kStretchTime / radius) : 1;
}

void LiquidFrame::Build(const RenderingData& data, const FilteringSettings& filter, const Look& look,
                        LiquidMotion& motion, LevelSurface& level) {
    const CameraData& cd = data.cameraData;
    viewProjection_ = cd.projection * cd.view;
    width_ = static_cast<float>(cd.cameraTargetDescriptor.width);
    height_ = static_cast<float>(cd.cameraTargetDescriptor.height);
    // A field texel, in metres across the view (its projection is the same all over for an
    // orthographic camera, near enough for the liquid's small depth otherwise).
    const float perMetre = std::abs(viewProjection_.m[0]) * 0.5f * width_;
    texel_ = perMetre > 0 ? 1 / (perMetre * look.fieldScale) : 0.03f;
    look_ = look;
    pieces_.clear();
    bodies_.clear();
    fieldVertices_.clear();
    fieldIndices_.clear();
    batches_.clear();
    depthIndexCount_ = 0;
    cells_.Clear();
    for (auto* v : {&cellVertices_, &resolveVertices_, &interiorVertices_}) v->clear();
    for (auto* i : {&cellIndices_, &resolveIndices_, &interiorIndices_}) i->clear();

    Collect(data, filter, motion);
    if (pieces_.empty()) return;
    // Far to near: the depth pass keeps the last drawn at each pixel.
    const Vector3 eye = cd.camera ? cd.camera->transform().Position() : Vector3{};
    const Vector3 forward = cd.camera ? cd.camera->transform().Forward() : Vector3{0, 0, 1};
    std::stable_sort(pieces_.begin(), pieces_.end(), [&](const LiquidPiece& a, const LiquidPiece& b) {
        return Vector3::Dot(a.centre - eye, forward) > Vector3::Dot(b.centre - eye, forward);
    });
    bodies_ = level.Level(pieces_, {look.threshold, kPatchStrength, texel_, look.wallLayers});

    // The geometry, by material: each piece's own, a body's patch its first piece's.
    std::vector<std::pair<Material*, std::size_t>> runs;  // a material and where its indices start
    const auto use = [&](Material* m) {
        if (runs.empty() || runs.back().first != m) runs.emplace_back(m, fieldIndices_.size());
    };
    for (const LiquidPiece& p : pieces_) {
        if (p.strength <= 1e-4f) continue;  // covered by its body's patch
        use(p.material);
        AddPiece(p);
    }
    for (const LevelSurface::Body& body : bodies_) {
        if (body.weight <= 0) continue;
        use(pieces_[body.pieces.front()].material);
        AddPatch(body);
    }
    depthIndexCount_ = fieldIndices_.size();
    std::unordered_map<Material*, std::vector<std::uint32_t>> byMaterial;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::size_t end = r + 1 < runs.size() ? runs[r + 1].second : depthIndexCount_;
        auto& own = byMaterial[runs[r].first];
        own.insert(own.end(), fieldIndices_.begin() + static_cast<std::ptrdiff_t>(runs[r].second),
                   fieldIndices_.begin() + static_cast<std::ptrdiff_t>(end));
    }
    if (byMaterial.size() == 1) {
        batches_.push_back({byMaterial.begin()->first, 0, depthIndexCount_});
    } else {
        // Each material's run after the depth pass's far-to-near list (materials by name: the
        // same order every run).
        std::vector<Material*> order;
        for (const auto& [m, indices] : byMaterial) order.push_back(m);
        std::sort(order.begin(), order.end(), [](Material* a, Material* b) {
            return (a ? a->InstanceId() : 0) < (b ? b->InstanceId() : 0);
        });
        for (Material* m : order) {
            const std::vector<std::uint32_t>& indices = byMaterial[m];
            batches_.push_back({m, fieldIndices_.size(), indices.size()});
            fieldIndices_.insert(fieldIndices_.end(), indices.begin(), indices.end());
        }
    }
    AddCells();
}

void LiquidFrame::Collect(const RenderingData& data, const FilteringSettings& filter, LiquidMotion& motion) {
    const float dt = Time::DeltaTime();
    const std::int64_t frame = Time::FrameCount();
    std::unordered_map<Material*, float> strengths;
    for (Renderer* r : data.visibleRenderers) {
        if (!filter.layerMask.Contains(r->Layer())) continue;
        Material* material = r->EffectiveMaterial();
        if (!material || !filter.renderQueueRange.Contains(material->RenderQueue())) continue;
        const auto* sprite = dynamic_cast<const SpriteRenderer*>(r);
        if (!sprite) continue;
        const Matrix4x4& m = sprite->transform().LocalToWorldMatrix();
        LiquidPiece p;
        p.id = r->InstanceId();
        p.centre = {m.m[12], m.m[13], m.m[14]};
        p.radius = 0.5f * sprite->size.x * std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2]);
        const auto [it, added] = strengths.try_emplace(material, 0.0f);
        if (added) it->second = material->GetFloat("_Strength");
        p.strength = it->second * sprite->color.a;
        p.colour = OkLab::FromSrgb(sprite->color);
        p.material = material;
        const LiquidMotion::State s = motion.Follow(*r, {p.centre.x, p.centre.y}, dt, frame);
        p.velocity = s.velocity;
        p.rest = s.rest;
        pieces_.push_back(p);
    }
    motion.Forget(frame - kForgetAfter);
}

void LiquidFrame::AddPiece(const LiquidPiece& p) {
    // Along the velocity the field reaches `stretch` radii, across it a little less, so that a
    // stretched drop keeps about its area; it trails behind the piece.
    const float speed = p.velocity.Magnitude();
    const float stretch = Stretch(speed, p.radius);
    const Vector2 along = speed > 1e-4f ? p.velocity / speed : Vector2{0, 1};
    const Vector2 across{-along.y, along.x};
    const float a = stretch * p.radius, b = p.radius / std::sqrt(stretch);
    const Vector2 c = Vector2{p.centre.x, p.centre.y} - along * ((stretch - 1) * p.radius * 0.6f);
    // As strong as a piece lying still: weakened for its length, a drop falling on its own would
    // fall below the surface's field and vanish. The stream stays thin anyway: nothing of a field
    // reaches further across than its narrowed radius.
    const float strength = p.strength;
    const auto corner = [&](float u, float v) {
        const Vector2 q = c + along * (u * a) + across * (v * b);
        return FieldVertex({q.x, q.y, p.centre.z}, u, v, p.colour, p.colour.Chroma(), strength, p.level, p.sharpness,
                           p.cut);
    };
    // One triangle round the field's circle (in its own uv): each triangle costs a software
    // rasteriser more than the pixels it adds over a quad's two.
    const RenderVertex triangle[3] = {corner(0, 2), corner(-kSqrt3, -1), corner(kSqrt3, -1)};
    AddTriangles(triangle);
    const Vector2 reachA = along * (a * kSurfaceReach), reachB = across * (b * kSurfaceReach);
    AddReach({c.x, c.y, p.centre.z}, {std::hypot(reachA.x, reachB.x), std::hypot(reachA.y, reachB.y)}, p.body < 0);
}

void LiquidFrame::AddPatch(const LevelSurface::Body& body) {
    // Each band in segments about a field across, coloured at their corners; an end at a wall fades
    // out over a field texel and a half across the wall.
    const float strength = kPatchStrength * body.weight, feather = 1.5f * texel_;
    const auto vertex = [&](float x, float y, float u) {
        const LevelSurface::Colour c = body.ColourAt(x, y);
        return FieldVertex({x, y, body.z}, u, 0, c.lab, c.chroma, strength, body.cutLevel, body.sharpness, 1);
    };
    for (const LevelSurface::Band& band : body.bands) {
        float l[2], r[2];
        for (int i = 0; i < 2; ++i) {
            l[i] = band.left[i] + (band.wallLeft ? -0.5f * feather : 0.0f);
            r[i] = band.right[i] + (band.wallRight ? 0.5f * feather : 0.0f);
        }
        if (std::max(r[0] - l[0], r[1] - l[1]) <= 0) continue;
        // Across, in as few pieces as its colour allows.
        const auto at = [&](int i, float s) { return l[i] + (r[i] - l[i]) * s; };
        const std::function<void(float, float, int)> across = [&](float s0, float s1, int depth) {
            const float sm = 0.5f * (s0 + s1);
            for (int i = 0; i < 2 && depth < 6; ++i) {
                const LevelSurface::Colour a = body.ColourAt(at(i, s0), band.y[i]), b = body.ColourAt(at(i, s1), band.y[i]);
                const LevelSurface::Colour m = body.ColourAt(at(i, sm), band.y[i]);
                if (std::abs(0.5f * (a.lab.L + b.lab.L) - m.lab.L) > LevelSurface::kColourTolerance ||
                    std::abs(0.5f * (a.lab.a + b.lab.a) - m.lab.a) > LevelSurface::kColourTolerance ||
                    std::abs(0.5f * (a.lab.b + b.lab.b) - m.lab.b) > LevelSurface::kColourTolerance) {
                    across(s0, sm, depth + 1);
                    across(sm, s1, depth + 1);
                    return;
                }
            }
            const RenderVertex quad[4] = {vertex(at(0, s0), band.y[0], 0), vertex(at(0, s1), band.y[0], 0),
                                          vertex(at(1, s1), band.y[1], 0), vertex(at(1, s0), band.y[1], 0)};
            AddTriangles(quad);
        };
        across(0, 1, 0);
        // The fades at the walls: uv from 0 inside to 1 beyond the wall.
        if (band.wallLeft) {
            const RenderVertex quad[4] = {vertex(l[0] - feather, band.y[0], 1), vertex(l[0], band.y[0], 0),
                                          vertex(l[1], band.y[1], 0), vertex(l[1] - feather, band.y[1], 1)};
            AddTriangles(quad);
        }
        if (band.wallRight) {
            const RenderVertex quad[4] = {vertex(r[0], band.y[0], 0), vertex(r[0] + feather, band.y[0], 1),
                                          vertex(r[1] + feather, band.y[1], 1), vertex(r[1], band.y[1], 0)};
            AddTriangles(quad);
        }
        const float x0 = std::min(l[0], l[1]) - feather, x1 = std::max(r[0], r[1]) + feather;
        AddReach({0.5f * (x0 + x1), 0.5f * (band.y[0] + band.y[1]), body.z},
                 {0.5f * (x1 - x0), 0.5f * (band.y[1] - band.y[0])}, false);
    }
}

template <std::size_t N>
void LiquidFrame::AddTriangles(const RenderVertex (&corners)[N]) {
    static_assert(N == 3 || N == 4);
    const auto base = static_cast<std::uint32_t>(fieldVertices_.size());
    fieldVertices_.insert(fieldVertices_.end(), std::begin(corners), std::end(corners));
    if (N == 3)
        fieldIndices_.insert(fieldIndices_.end(), {base, base + 1, base + 2});
    else
        fieldIndices_.insert(fieldIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void LiquidFrame::AddReach(Vector3 centre, Vector2 halfSize, bool moving) {
    // The box's corners on the screen, with a margin for the composite's smoothed edge and its
    // filtered reads of the fields (a field texel).
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const auto& [sx, sy] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        const Vector3 s = ToScreen({centre.x + sx * halfSize.x, centre.y + sy * halfSize.y, centre.z});
        x0 = std::min(x0, s.x);
        x1 = std::max(x1, s.x);
        y0 = std::min(y0, s.y);
        y1 = std::max(y1, s.y);
    }
    const float margin = 2 + 1 / look_.fieldScale;
    const float l = std::clamp(std::floor(x0 - margin), 0.0f, width_), r = std::clamp(std::ceil(x1 + margin), 0.0f, width_);
    const float b = std::clamp(std::floor(y0 - margin), 0.0f, height_), t = std::clamp(std::ceil(y1 + margin), 0.0f, height_);
    if (r > l && t > b) cells_.Add({l, b, r - l, t - b}, moving);
}

void LiquidFrame::AddCells() {
    if (cells_.Empty()) return;
    area_ = cells_.Enclosing();
    std::vector<Rect> edge, interior;
    const bool anyStill = std::any_of(bodies_.begin(), bodies_.end(), [](const auto& b) { return b.weight >= 1; });
    cells_.Split(anyStill ? std::function<bool(const Rect&)>([this](const Rect& c) { return InsideStill(c); })
                          : std::function<bool(const Rect&)>(),
                 edge, interior);
    LiquidCells::AppendQuads(edge, 0, cellVertices_, cellIndices_);
    LiquidCells::AppendQuads(edge, 1 / look_.fieldScale, resolveVertices_, resolveIndices_);
    for (const Rect& run : interior) AddInterior(run);
}

bool LiquidFrame::InsideStill(const Rect& cell) const {
    for (const LevelSurface::Body& body : bodies_) {
        if (body.weight < 1) continue;
        bool all = true;
        for (const auto& [x, y] : {std::pair{cell.XMin(), cell.YMin()}, {cell.XMax(), cell.YMin()},
                                   {cell.XMax(), cell.YMax()}, {cell.XMin(), cell.YMax()}}) {
            const Vector2 p = OnPlane(x, y, body.z);
            // Clear of the bottom of the pile and of the level's edge and rim.
            bool in = p.y < body.level - body.inset && p.y > body.bands.front().y[0] + body.inset;
            in = in && std::any_of(body.bands.begin(), body.bands.end(),
                                   [&](const LevelSurface::Band& b) { return InTrapezoid(p, b, body.inset); });
            if (!in) {
                all = false;
                break;
            }
        }
        if (all) return true;
    }
    return false;
}

void LiquidFrame::AddInterior(const Rect& run) {
    // The body the run lies in colours it; a run whose colour bends is drawn in halves.
    const LevelSurface::Body* body = nullptr;
    for (const LevelSurface::Body& b : bodies_) {
        const Vector2 mid = OnPlane(run.Center().x, run.Center().y, b.z);
        if (b.weight >= 1 && std::any_of(b.bands.begin(), b.bands.end(),
                                         [&](const LevelSurface::Band& band) { return InTrapezoid(mid, band, 0); })) {
            body = &b;
            break;
        }
    }
    if (!body) return;
    const auto colourAt = [&](float x, float y) { return InteriorColour(*body, OnPlane(x, y, body->z)); };
    const Color c00 = colourAt(run.XMin(), run.YMin()), c10 = colourAt(run.XMax(), run.YMin());
    const Color c11 = colourAt(run.XMax(), run.YMax()), c01 = colourAt(run.XMin(), run.YMax());
    if (run.width > 16.5f) {
        const Color middle = colourAt(run.Center().x, run.Center().y);
        const float dr = middle.r - 0.25f * (c00.r + c10.r + c11.r + c01.r);
        const float dg = middle.g - 0.25f * (c00.g + c10.g + c11.g + c01.g);
        const float db = middle.b - 0.25f * (c00.b + c10.b + c11.b + c01.b);
        if (std::max({std::abs(dr), std::abs(dg), std::abs(db)}) > kInteriorTolerance) {
            const float half = std::round(run.width / 32) * 16;  // whole cells
            AddInterior({run.x, run.y, half, run.height});
            AddInterior({run.x + half, run.y, run.width - half, run.height});
            return;
        }
    }
    const auto base = static_cast<std::uint32_t>(interiorVertices_.size());
    const std::pair<Vector2, Color> corners[4] = {{{run.XMin(), run.YMin()}, c00},
                                                  {{run.XMax(), run.YMin()}, c10},
                                                  {{run.XMax(), run.YMax()}, c11},
                                                  {{run.XMin(), run.YMax()}, c01}};
    for (const auto& [px, c] : corners) {
        const Vector2 w = OnPlane(px.x, px.y, body->z);
        RenderVertex v{};
        v.position[0] = px.x;
        v.position[1] = px.y;
        v.color[0] = c.r;
        v.color[1] = c.g;
        v.color[2] = c.b;
        v.color[3] = look_.opacity;
        v.extra[0] = ToScreen({w.x, w.y, body->z}).z;
        interiorVertices_.push_back(v);
    }
    interiorIndices_.insert(interiorIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

Color LiquidFrame::InteriorColour(const LevelSurface::Body& body, Vector2 at) const {
    // As the resolve does it: the blend given back its chroma (at most look_.maxChroma times).
    const LevelSurface::Colour c = body.ColourAt(at.x, at.y);
    OkLab lab = c.lab;
    const float own = lab.Chroma();
    const float back = own > 1e-4f ? std::clamp(c.chroma / own, 1.0f, look_.maxChroma) : 1.0f;
    lab.a *= back;
    lab.b *= back;
    return lab.ToSrgb();
}

Vector2 LiquidFrame::OnPlane(float x, float y, float z) const {
    // Solves viewProjection * (wx, wy, z, 1) = w * (nx, ny, ., 1) for wx, wy.
    const float nx = x / width_ * 2 - 1, ny = y / height_ * 2 - 1;
    const float* m = viewProjection_.m;  // column-major: m[column * 4 + row]
    const auto row = [&](int r, float n) {
        return std::array<float, 3>{m[r] - n * m[3], m[4 + r] - n * m[7], (m[8 + r] - n * m[11]) * z + m[12 + r] - n * m[15]};
    };
    const std::array<float, 3> a = row(0, nx), b = row(1, ny);
    const float det = a[0] * b[1] - a[1] * b[0];
    if (std::abs(det) < 1e-12f) return {};
    return {(-a[2] * b[1] + a[1] * b[2]) / det, (-a[0] * b[2] + a[2] * b[0]) / det};
}

Vector3 LiquidFrame::ToScreen(Vector3 world) const {
    const Vector3 ndc = viewProjection_.MultiplyPoint(world);
    return {(ndc.x * 0.5f + 0.5f) * width_, (ndc.y * 0.5f + 0.5f) * height_, ndc.z * 0.5f + 0.5f};
}

#include "liquid/LevelSurface.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

using namespace engine;

namespace {

// Pieces by square cells of a given size over the box that holds them, for the neighbours of a
// point.
class PieceGrid {
public:
    PieceGrid(const std::vector<LiquidPiece>& pieces, const std::vector<std::size_t>& which, float cell)
        : pieces_(pieces), cell_(cell) {
        if (which.empty()) return;
        x0_ = y0_ = 1e30f;
        float x1 = -1e30f, y1 = -1e30f;
        for (std::size_t i : which) {
            x0_ = std::min(x0_, pieces[i].centre.x);
            y0_ = std::min(y0_, pieces[i].centre.y);
            x1 = std::max(x1, pieces[i].centre.x);
            y1 = std::max(y1, pieces[i].centre.y);
        }
        columns_ = static_cast<int>((x1 - x0_) / cell_) + 1;
        rows_ = static_cast<int>((y1 - y0_) / cell_) + 1;
        // Counted into place: each cell's pieces one after another.
        starts_.assign(static_cast<std::size_t>(columns_ * rows_) + 1, 0);
        for (std::size_t i : which) ++starts_[CellOf(i) + 1];
        for (std::size_t c = 1; c < starts_.size(); ++c) starts_[c] += starts_[c - 1];
        members_.resize(which.size());
        std::vector<std::size_t> fill(starts_.begin(), starts_.end() - 1);
        for (std::size_t i : which) members_[fill[CellOf(i)]++] = i;
    }
    // Calls f(index) for every piece within `reach` (at most one cell) of (x, y).
    template <class F>
    void Near(float x, float y, float reach, F&& f) const {
        if (members_.empty()) return;
        const int cx = static_cast<int>(std::floor((x - x0_) / cell_)), cy = static_cast<int>(std::floor((y - y0_) / cell_));
        for (int r = std::max(cy - 1, 0); r <= std::min(cy + 1, rows_ - 1); ++r)
            for (int c = std::max(cx - 1, 0); c <= std::min(cx + 1, columns_ - 1); ++c) {
                const std::size_t cell = static_cast<std::size_t>(r * columns_ + c);
                for (std::size_t k = starts_[cell]; k < starts_[cell + 1]; ++k) {
                    const std::size_t i = members_[k];
                    const float ex = pieces_[i].centre.x - x, ey = pieces_[i].centre.y - y;
                    if (ex * ex + ey * ey < reach * reach) f(i);
                }
            }
    }

private:
    std::size_t CellOf(std::size_t i) const {
        const int c = static_cast<int>((pieces_[i].centre.x - x0_) / cell_);
        const int r = static_cast<int>((pieces_[i].centre.y - y0_) / cell_);
        return static_cast<std::size_t>(r * columns_ + c);
    }

    const std::vector<LiquidPiece>& pieces_;
    float cell_, x0_ = 0, y0_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<std::size_t> starts_, members_;
};

// The groups of settled pieces that touch one another, each with at least kMinPieces.
std::vector<std::vector<std::size_t>> SettledGroups(const std::vector<LiquidPiece>& pieces) {
    std::vector<std::size_t> settled;
    float radius = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].rest >= LevelSurface::kMinRest) {
            settled.push_back(i);
            radius = std::max(radius, pieces[i].radius);
        }
    if (settled.size() < LevelSurface::kMinPieces) return {};
    const float link = LevelSurface::kLink * radius;
    std::vector<std::size_t> parent(pieces.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    const PieceGrid grid(pieces, settled, link);
    for (std::size_t i : settled)
        grid.Near(pieces[i].centre.x, pieces[i].centre.y, link, [&](std::size_t j) { parent[root(i)] = root(j); });
    std::unordered_map<std::size_t, std::vector<std::size_t>> groups;
    for (std::size_t i : settled) groups[root(i)].push_back(i);
    std::vector<std::vector<std::size_t>> out;
    for (auto& [r, members] : groups)
        if (members.size() >= LevelSurface::kMinPieces) out.push_back(std::move(members));
    // The same order whatever the map's: by each group's first piece.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
    return out;
}

// How far the pile reaches at height y (its pieces' looks, half their fields), and its outer
// pieces' middles there (the rays to the walls start inside the pile).
struct Extent {
    float left = 1e30f, right = -1e30f, leftMiddle = 0, rightMiddle = 0;
    bool Valid() const { return right >= left; }
};
Extent ExtentAt(float y, const std::vector<LiquidPiece>& pieces, const std::vector<std::size_t>& body) {
    Extent e;
    for (std::size_t i : body) {
        const LiquidPiece& p = pieces[i];
        const float look = 0.5f * p.radius, dy = p.centre.y - y;
        if (std::abs(dy) >= look) continue;
        const float half = std::sqrt(look * look - dy * dy);
        if (p.centre.x - half < e.left) e.left = p.centre.x - half, e.leftMiddle = p.centre.x;
        if (p.centre.x + half > e.right) e.right = p.centre.x + half, e.rightMiddle = p.centre.x;
    }
    return e;
}

// The wall beside the pile at height y, toward `side` (-1 left, 1 right), within `reach` of the
// outer piece's middle.
std::optional<float> WallAt(float y, float from, float side, float reach, std::uint32_t layers) {
    RaycastHit hit;
    if (layers && Physics::Raycast({from, y}, {side, 0}, hit, reach, layers)) return hit.point.x;
    return std::nullopt;
}

}  // namespace

LevelSurface::Colour LevelSurface::Body::ColourAt(float x, float y) const {
    if (!colours || colours->empty()) return {};
    const float u = std::clamp((x - gridX) / gridStep, 0.0f, static_cast<float>(columns - 1));
    const float v = std::clamp((y - gridY) / gridStep, 0.0f, static_cast<float>(rows - 1));
    const int c = std::min(static_cast<int>(u), columns - 2 < 0 ? 0 : columns - 2);
    const int r = std::min(static_cast<int>(v), rows - 2 < 0 ? 0 : rows - 2);
    const float fu = columns > 1 ? u - static_cast<float>(c) : 0, fv = rows > 1 ? v - static_cast<float>(r) : 0;
    const auto at = [&](int i, int j) -> const Colour& {
        return (*colours)[static_cast<std::size_t>(std::min(j, rows - 1) * columns + std::min(i, columns - 1))];
    };
    const Colour &c00 = at(c, r), &c10 = at(c + 1, r), &c01 = at(c, r + 1), &c11 = at(c + 1, r + 1);
    const auto mix = [&](float a, float b, float cc, float d) {
        return (a * (1 - fu) + b * fu) * (1 - fv) + (cc * (1 - fu) + d * fu) * fv;
    };
    return {{mix(c00.lab.L, c10.lab.L, c01.lab.L, c11.lab.L), mix(c00.lab.a, c10.lab.a, c01.lab.a, c11.lab.a),
             mix(c00.lab.b, c10.lab.b, c01.lab.b, c11.lab.b)},
            mix(c00.chroma, c10.chroma, c01.chroma, c11.chroma)};
}

void LevelSurface::ColourGrid(Body& body, const std::vector<LiquidPiece>& pieces) {
    // Each point's colour: the pieces within one and a half fields, weighted as their fields fall
    // off; where none is that near, the nearest piece's.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (std::size_t i : body.pieces) {
        x0 = std::min(x0, pieces[i].centre.x);
        x1 = std::max(x1, pieces[i].centre.x);
        y0 = std::min(y0, pieces[i].centre.y);
        y1 = std::max(y1, pieces[i].centre.y);
    }
    const float reach = 1.5f * body.radius;
    body.gridStep = 0.25f * body.radius;
    body.gridX = x0 - 2 * body.radius;
    body.gridY = y0 - 2 * body.radius;
    body.columns = static_cast<int>(std::ceil((x1 - x0 + 4 * body.radius) / body.gridStep)) + 1;
    body.rows = static_cast<int>(std::ceil((y1 - y0 + 4 * body.radius) / body.gridStep)) + 1;
    const PieceGrid grid(pieces, body.pieces, reach);
    auto colours = std::make_shared<std::vector<Colour>>(static_cast<std::size_t>(body.columns * body.rows));
    for (int r = 0; r < body.rows; ++r)
        for (int c = 0; c < body.columns; ++c) {
            const float x = body.gridX + static_cast<float>(c) * body.gridStep;
            const float y = body.gridY + static_cast<float>(r) * body.gridStep;
            float weight = 0, L = 0, a = 0, b = 0, chroma = 0;
            grid.Near(x, y, reach, [&](std::size_t i) {
                const LiquidPiece& p = pieces[i];
                const float dx = p.centre.x - x, dy = p.centre.y - y;
                const float k = 1 - (dx * dx + dy * dy) / (reach * reach), w = k * k;
                weight += w;
                L += w * p.colour.L;
                a += w * p.colour.a;
                b += w * p.colour.b;
                chroma += w * p.colour.Chroma();
            });
            Colour& out = (*colours)[static_cast<std::size_t>(r * body.columns + c)];
            if (weight > 1e-4f) {
                out = {{L / weight, a / weight, b / weight}, chroma / weight};
            } else {
                float nearest = 1e30f;
                for (std::size_t i : body.pieces) {
                    const float dx = pieces[i].centre.x - x, dy = pieces[i].centre.y - y;
                    if (dx * dx + dy * dy < nearest) {
                        nearest = dx * dx + dy * dy;
                        out = {pieces[i].colour, pieces[i].colour.Chroma()};
                    }
                }
            }
        }
    body.colours = std::move(colours);
}

std::vector<LevelSurface::Body> LevelSurface::Level(std::vector<LiquidPiece>& pieces, const Settings& s) {
    std::vector<Body> bodies;
    std::unordered_map<std::uint64_t, Kept> kept;
    const bool hitTriggers = Physics::QueriesHitTriggers();
    Physics::SetQueriesHitTriggers(false);  // a trigger (the tube's mouth, the cup's count) holds no liquid
    for (std::vector<std::size_t>& group : SettledGroups(pieces)) {
        // The same pieces where they were, as settled, on the same screen: the same body.
        std::vector<std::size_t> order = group;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return pieces[a].id < pieces[b].id; });
        std::uint64_t key = 1469598103934665603ull;
        const auto mixIn = [&](std::uint64_t v) { key = (key ^ v) * 1099511628211ull; };
        for (std::size_t i : order) {
            const LiquidPiece& p = pieces[i];
            mixIn(static_cast<std::uint64_t>(p.id));
            for (float v : {p.centre.x, p.centre.y, p.centre.z, p.rest}) {
                std::uint32_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                mixIn(bits);
            }
        }
        for (float v : {s.threshold, s.strength, s.texel}) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            mixIn(bits);
        }
        mixIn(s.wallLayers);
        auto it = kept_.find(key);
        Kept k = it != kept_.end() ? std::move(it->second) : Shape(pieces, order, s);
        if (k.body.bands.empty()) continue;
        // Its pieces as they are in this frame's list: the same ones, in the same order (by id).
        k.body.pieces = order;
        for (std::size_t n = 0; n < order.size(); ++n) {
            LiquidPiece& p = pieces[order[n]];
            const PieceChange& c = k.changes[n];
            p.body = static_cast<int>(bodies.size());
            p.level = c.level;
            p.sharpness = c.sharpness;
            p.cut = c.cut;
            p.strength *= c.strength;
        }
        bodies.push_back(k.body);
        kept.emplace(key, std::move(k));
    }
    Physics::SetQueriesHitTriggers(hitTriggers);
    kept_ = std::move(kept);
    return bodies;
}

LevelSurface::Kept LevelSurface::Shape(std::vector<LiquidPiece>& pieces, std::vector<std::size_t> group,
                                       const Settings& s) {
    Kept kept;
    Body& body = kept.body;
    body.pieces = std::move(group);
    float rest = 0, z = 0, low = 1e30f, high = -1e30f;
    for (std::size_t i : body.pieces) {
        const LiquidPiece& p = pieces[i];
        body.radius = std::max(body.radius, p.radius);
        rest += p.rest;
        z += p.centre.z;
        low = std::min(low, p.centre.y - 0.5f * p.radius);
        high = std::max(high, p.centre.y + 0.5f * p.radius);
    }
    const float n = static_cast<float>(body.pieces.size());
    body.z = z / n;
    body.weight = std::clamp((rest / n - kMinRest) / (1 - kMinRest), 0.0f, 1.0f);
    const float R = body.radius, step = 0.5f * R;
    // The patch's top edge is a field texel or so: the level is where its field, cut off there,
    // crosses the threshold.
    body.sharpness = 1 / (0.75f * s.texel);
    const float above = s.threshold / s.strength / body.sharpness + s.texel;

    // A pile pressed up against something (a tube lying down, full to its side) has its level
    // there at the highest.
    float ceiling = 1e30f;
    {
        std::vector<std::size_t> tops = body.pieces;
        const std::size_t count = std::min<std::size_t>(tops.size(), 8);
        std::partial_sort(tops.begin(), tops.begin() + static_cast<std::ptrdiff_t>(count), tops.end(),
                          [&](std::size_t a, std::size_t b) { return pieces[a].centre.y > pieces[b].centre.y; });
        RaycastHit hit;
        for (std::size_t k = 0; k < count && s.wallLayers; ++k) {
            const LiquidPiece& p = pieces[tops[k]];
            if (Physics::Raycast({p.centre.x, p.centre.y}, {0, 1}, hit, 1.5f * R, s.wallLayers))
                ceiling = std::min(ceiling, hit.point.y);
        }
    }
    // The pile's ends and the walls beside them at heights a half field apart, bottom up; an
    // end meets its wall once the pile touches the wall below it (the pile's own rounded
    // bottom keeps off the glass's corners).
    struct Boundary {
        float y, left, right;
        bool wallLeft, wallRight;
        float filled;  // the pile's own width there (0 where it has no pieces)
    };
    std::vector<Boundary> boundaries;
    bool touchedLeft = false, touchedRight = false;
    Extent last;
    const auto boundaryAt = [&](float y) {
        const Extent here = ExtentAt(y + (boundaries.empty() ? 0.3f * step : 0.0f), pieces, body.pieces);
        const Extent e = here.Valid() ? here : last;
        last = e;
        Boundary b{y, e.left, e.right, false, false, 0};
        const std::optional<float> wl = WallAt(y, e.leftMiddle, -1, kWallReach * R, s.wallLayers);
        const std::optional<float> wr = WallAt(y, e.rightMiddle, 1, kWallReach * R, s.wallLayers);
        touchedLeft |= wl && e.left - *wl < 0.4f * R;
        touchedRight |= wr && *wr - e.right < 0.4f * R;
        if (wl && touchedLeft) b.left = *wl, b.wallLeft = true;
        if (wr && touchedRight) b.right = *wr, b.wallRight = true;
        // The pieces' looks reach a little into the walls: their liquid is what is inside.
        if (here.Valid()) b.filled = std::max(0.0f, std::min(here.right, b.right) - std::max(here.left, b.left));
        boundaries.push_back(b);
    };
    // Up the pile (its area), then on up to where the walls leave room for that area (its level).
    const float roof = std::min(ceiling, high + 2 * R);
    for (float y = low; y < std::min(high, roof); y += step) boundaryAt(y);
    if (boundaries.size() < 2) return kept;
    float area = 0;
    for (std::size_t k = 1; k < boundaries.size(); ++k)
        area += 0.5f * (boundaries[k - 1].filled + boundaries[k].filled) * step;
    float level = -1e30f, room = 0;
    for (std::size_t k = 1; level < -1e29f; ++k) {
        if (k == boundaries.size()) {
            if (boundaries.back().y + step > roof) break;
            boundaryAt(boundaries.back().y + step);
        }
        const Boundary &a = boundaries[k - 1], &b = boundaries[k];
        const float slab = 0.5f * ((a.right - a.left) + (b.right - b.left)) * step;
        if (room + slab >= area) level = a.y + step * std::clamp((area - room) / std::max(slab, 1e-6f), 0.0f, 1.0f);
        room += slab;
    }
    level = std::min(level < -1e29f ? high : level, ceiling - s.texel);
    // And the walls just above it, for the patch's cut-off edge.
    while (boundaries.back().y < std::min(level + above, roof)) boundaryAt(boundaries.back().y + step);
    if (boundaries.size() < 2) return kept;
    body.level = level;
    body.cutLevel = level + (s.threshold / s.strength - 0.5f) / body.sharpness;
    const float top = std::min(body.cutLevel + 0.5f / body.sharpness, ceiling);
    for (std::size_t k = 0; k + 1 < boundaries.size(); ++k) {
        const Boundary &a = boundaries[k], &b = boundaries[k + 1];
        if (a.y >= top) break;
        Band band;
        const float y1 = std::min(b.y, top), t = (y1 - a.y) / (b.y - a.y);
        band.y[0] = a.y;
        band.y[1] = y1;
        band.left[0] = a.left;
        band.right[0] = a.right;
        band.left[1] = a.left + (b.left - a.left) * t;
        band.right[1] = a.right + (b.right - a.right) * t;
        band.wallLeft = a.wallLeft && b.wallLeft;
        band.wallRight = a.wallRight && b.wallRight;
        // Ends inside the pile stop short of its edge, which its outer pieces round off.
        for (int i = 0; i < 2; ++i) {
            if (!band.wallLeft) band.left[i] += 0.25f * R;
            if (!band.wallRight) band.right[i] -= 0.25f * R;
            if (band.right[i] < band.left[i]) band.left[i] = band.right[i] = 0.5f * (band.left[i] + band.right[i]);
        }
        body.bands.push_back(band);
    }
    body.inset = 4 * s.texel + 0.25f * R;
    ColourGrid(body, pieces);
    MergeBands(body, 0.3f * s.texel);

    // The pieces: those inside the patch give it their field; the others are cut above the level,
    // fully a quarter field below it, where the patch alone is the surface.
    const PieceGrid grid(pieces, body.pieces, kLink * R);
    for (std::size_t i : body.pieces) {
        const LiquidPiece& p = pieces[i];
        // Inside when its neighbours surround it: no gap between them wider than a third of a turn.
        std::vector<float> around;
        grid.Near(p.centre.x, p.centre.y, kLink * R, [&](std::size_t j) {
            if (j != i) around.push_back(std::atan2(pieces[j].centre.y - p.centre.y, pieces[j].centre.x - p.centre.x));
        });
        std::sort(around.begin(), around.end());
        float widest = around.empty() ? 7.0f : around.front() + 6.2831853f - around.back();
        for (std::size_t k = 1; k < around.size(); ++k) widest = std::max(widest, around[k] - around[k - 1]);
        if (widest < 2.1f && p.centre.y < body.level - R)
            kept.changes.push_back({p.id, LiquidPiece::kNoLevel, 0, 0, 1 - body.weight});
        else
            kept.changes.push_back({p.id, body.level - 0.5f * R, 2 / R, body.weight, 1});
    }
    return kept;
}

void LevelSurface::MergeBands(Body& body, float tolerance) {
    // Bands whose ends run on in straight lines, and whose colour does too, are one band: each costs
    // its triangles, and a pile's patch is mostly straight.
    std::vector<Band> merged;
    for (const Band& b : body.bands) {
        if (!merged.empty()) {
            Band& a = merged.back();
            const float t = (a.y[1] - a.y[0]) / std::max(b.y[1] - a.y[0], 1e-6f);
            const auto straight = [&](float a0, float a1, float b1) { return std::abs(a0 + (b1 - a0) * t - a1) < tolerance; };
            bool same = a.wallLeft == b.wallLeft && a.wallRight == b.wallRight && straight(a.left[0], a.left[1], b.left[1]) &&
                        straight(a.right[0], a.right[1], b.right[1]);
            for (float u : {0.1f, 0.5f, 0.9f}) {
                if (!same) break;
                const auto x = [&](int i, const Band& band) { return band.left[i] + (band.right[i] - band.left[i]) * u; };
                const Colour c0 = body.ColourAt(x(0, a), a.y[0]), c1 = body.ColourAt(x(1, b), b.y[1]);
                const Colour mid = body.ColourAt(x(1, a), a.y[1]);
                same = std::abs(c0.lab.L + (c1.lab.L - c0.lab.L) * t - mid.lab.L) < kColourTolerance &&
                       std::abs(c0.lab.a + (c1.lab.a - c0.lab.a) * t - mid.lab.a) < kColourTolerance &&
                       std::abs(c0.lab.b + (c1.lab.b - c0.lab.b) * t - mid.lab.b) < kColourTolerance;
            }
            if (same) {
                a.y[1] = b.y[1];
                a.left[1] = b.left[1];
                a.right[1] = b.right[1];
                continue;
            }
        }
        merged.push_back(b);
    }
    body.bands = std::move(merged);
}

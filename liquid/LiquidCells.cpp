/*
 * Turns the boxes the liquid can reach into few rectangles to draw. Split lays a grid over the
 * boxes' common rectangle, marks in one char per cell what each cell is, then scans the rows
 * upwards from the lowest y, joining equal neighbours into runs. Edge runs also grow across rows
 * and are trimmed to the boxes at the end, while interior runs stay one row high. AppendQuads then
 * turns such rectangles into vertices and indices.
 */
#include "liquid/LiquidCells.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {
enum Mark : char { kNone, kEdge, kInterior };

// Marks the cells of the grid over `all` that the boxes reach.
void Reach(std::vector<char>& marks, const std::vector<Rect>& boxes, const Rect& all, float cell, int columns,
           int rows, char mark) {
    for (const Rect& b : boxes) {
        const int c0 = std::max(static_cast<int>((b.XMin() - all.x) / cell), 0);
        // The far side is exclusive, hence the -1: with cells of 16, a box from 0 to 32 ends in
        // column 31 / 16 = 1, where 32 / 16 would also mark column 2, which it only touches.
        const int c1 = std::min(static_cast<int>((b.XMax() - all.x - 1) / cell), columns - 1);
        const int r0 = std::max(static_cast<int>((b.YMin() - all.y) / cell), 0);
        const int r1 = std::min(static_cast<int>((b.YMax() - all.y - 1) / cell), rows - 1);
        for (int r = r0; r <= r1 && c1 >= c0; ++r) std::fill_n(marks.begin() + r * columns + c0, c1 - c0 + 1, mark);
    }
}

// The part of `rect` that the boxes reaching into it span: a cell is rarely reached to its far side,
// and every pixel there left out is one the composite would only have shaded to discard.
Rect Reached(const Rect& rect, const std::vector<Rect>& boxes) {
    // Starts inside out, so the first box that overlaps sets all four sides.
    float x0 = rect.XMax(), y0 = rect.YMax(), x1 = rect.XMin(), y1 = rect.YMin();
    for (const Rect& b : boxes) {
        const float l = std::max(b.XMin(), rect.XMin()), r = std::min(b.XMax(), rect.XMax());
        const float d = std::max(b.YMin(), rect.YMin()), u = std::min(b.YMax(), rect.YMax());
        if (l >= r || d >= u) continue;
        x0 = std::min(x0, l);
        x1 = std::max(x1, r);
        y0 = std::min(y0, d);
        y1 = std::max(y1, u);
    }
    if (x1 <= x0 || y1 <= y0) return rect;  // an inverted rectangle would still be drawn
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

Rect LiquidCells::Enclosing() const {
    // Needs at least one box; Split returns before calling this when there are none.
    Rect all = boxes_.front();
    for (const Rect& b : boxes_) all = all.Enclosing(b);
    return all;
}

void LiquidCells::Split(const std::function<bool(const Rect&)>& inside, std::vector<Rect>& edge,
                        std::vector<Rect>& interior) const {
    edge.clear();
    interior.clear();
    if (boxes_.empty()) return;
    const Rect all = Enclosing();
    // Rounded up so a partial last column counts: a width of 40 with cells of 16 gives 3 columns,
    // the last cut to 8 by cellRect.
    const int columns = static_cast<int>(std::ceil(all.width / cell_));
    const int rows = static_cast<int>(std::ceil(all.height / cell_));
    const auto cellRect = [&](int c, int r, int count) {
        const float x = all.x + static_cast<float>(c) * cell_, y = all.y + static_cast<float>(r) * cell_;
        return Rect{x, y, std::min(static_cast<float>(count) * cell_, all.XMax() - x), std::min(cell_, all.YMax() - y)};
    };
    std::vector<char> marks(static_cast<std::size_t>(columns * rows), kNone);
    Reach(marks, boxes_, all, cell_, columns, rows, kEdge);
    if (inside) {
        // Moving boxes get a grid of their own, since the first one no longer tells which box
        // reached a cell.
        std::vector<char> moving(marks.size(), kNone);
        Reach(moving, moving_, all, cell_, columns, rows, kEdge);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const std::size_t i = static_cast<std::size_t>(r * columns + c);
                if (marks[i] == kEdge && moving[i] == kNone && inside(cellRect(c, r, 1))) marks[i] = kInterior;
            }
    }
    // Indices rather than pointers, because edge may reallocate as it grows.
    std::vector<std::size_t> open;  // edge rectangles that end at the row below
    for (int r = 0; r < rows; ++r) {
        std::vector<std::size_t> next;
        for (int c = 0; c < columns;) {
            const char mark = marks[static_cast<std::size_t>(r * columns + c)];
            if (mark == kNone) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < columns && marks[static_cast<std::size_t>(r * columns + c)] == mark) ++c;
            const Rect run = cellRect(start, r, c - start);
            if (mark == kInterior) {
                interior.push_back(run);
                continue;
            }
            // Exact float comparison works here: runs with the same start and count get x and
            // width from the same arithmetic.
            const auto below = std::find_if(open.begin(), open.end(),
                                            [&](std::size_t a) { return edge[a].x == run.x && edge[a].width == run.width; });
            if (below != open.end()) {
                edge[*below].height = run.YMax() - edge[*below].y;
                next.push_back(*below);
            } else {
                next.push_back(edge.size());
                edge.push_back(run);
            }
        }
        // A rectangle not continued in this row is dropped, so the same run after a gap starts a
        // new one.
        open = std::move(next);
    }
    // Trimmed only now: cut earlier, the runs' sides would differ from row to row and not merge.
    for (Rect& e : edge) e = Reached(e, boxes_);
}

void LiquidCells::AppendQuads(const std::vector<Rect>& rects, float margin, std::vector<RenderVertex>& vertices,
                              std::vector<std::uint32_t>& indices) {
    for (const Rect& r : rects) {
        // Indices count from the vertices already there, so several lists can share one buffer.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        const float x0 = r.XMin() - margin, x1 = r.XMax() + margin, y0 = r.YMin() - margin, y1 = r.YMax() + margin;
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
            RenderVertex v{};
            v.position[0] = x;
            v.position[1] = y;
            vertices.push_back(v);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

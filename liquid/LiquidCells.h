#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {
struct RenderVertex;
}

// The parts of the screen the liquid can reach: the rectangle holding every box given (camera
// pixels), cut into square cells, keeping the cells some box reaches. The resolve and the composite,
// which cost the most per pixel, draw over only these, merged into as few rectangles as runs of
// them allow (each triangle costs a software rasteriser as much as many pixels).
class LiquidCells {
public:
    explicit LiquidCells(float cellSize) : cell_(cellSize) {}
    void Clear() {
        boxes_.clear();
        moving_.clear();
    }
    // A box the liquid's surface can reach; `moving`: a moving piece's, whose cells are never
    // counted as lying inside still liquid.
    void Add(engine::Rect box, bool moving) {
        if (box.width <= 0 || box.height <= 0) return;
        boxes_.push_back(box);
        if (moving) moving_.push_back(box);
    }
    bool Empty() const { return boxes_.empty(); }
    // The rectangle holding every box (only when not empty).
    engine::Rect Enclosing() const;
    // The reached cells merged into rectangles, row by row (a run that repeats the one below it
    // makes that one taller), each cut down to the span of the boxes that reach into it. Cells that `inside` says lie wholly inside still liquid, where no
    // moving piece reaches, go instead to `interior`, merged along rows only.
    void Split(const std::function<bool(const engine::Rect&)>& inside, std::vector<engine::Rect>& edge,
               std::vector<engine::Rect>& interior) const;
    // Rectangles, each grown by `margin` pixels, as two triangles each (positions in camera pixels),
    // appended.
    static void AppendQuads(const std::vector<engine::Rect>& rects, float margin,
                            std::vector<engine::RenderVertex>& vertices, std::vector<std::uint32_t>& indices);

private:
    float cell_;
    std::vector<engine::Rect> boxes_, moving_;
};

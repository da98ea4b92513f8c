#pragma once
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/physics/Collider.h"

namespace engine {

// A line through `points` (object space, shifted by `offset`), solid from both sides: walls,
// floors, the outline of a cup. With `loop` the last point joins the first.
class EdgeCollider : public Collider {
public:
    std::vector<Vector2> points;
    bool loop = false;

    void BuildShapes(const detail::ShapeFrame& frame, detail::ShapeSink& out) const override;

protected:
    bool ShapeChanged() const override { return points != builtPoints_ || loop != builtLoop_; }
    void RememberShape() override {
        builtPoints_ = points;
        builtLoop_ = loop;
    }

private:
    std::vector<Vector2> builtPoints_;
    bool builtLoop_ = false;
};

}  // namespace engine

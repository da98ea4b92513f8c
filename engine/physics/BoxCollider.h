#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A rectangle `size` wide and high around `offset`, with corners rounded by `edgeRadius` (which
// also makes it that much larger all round).
class BoxCollider : public Collider {
public:
    Vector2 size{1, 1};
    float edgeRadius = 0;

    void BuildShapes(const detail::ShapeFrame& frame, detail::ShapeSink& out) const override;

protected:
    bool ShapeChanged() const override { return size != builtSize_ || edgeRadius != builtRadius_; }
    void RememberShape() override {
        builtSize_ = size;
        builtRadius_ = edgeRadius;
    }

private:
    Vector2 builtSize_;
    float builtRadius_ = 0;
};

}  // namespace engine

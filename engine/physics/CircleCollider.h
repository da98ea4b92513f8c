#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A disc of `radius` around `offset`; a stretched object stretches it by its larger scale.
class CircleCollider : public Collider {
public:
    float radius = 0.5f;

    void BuildShapes(const detail::ShapeFrame& frame, detail::ShapeSink& out) const override;

protected:
    bool ShapeChanged() const override { return radius != builtRadius_; }
    void RememberShape() override { builtRadius_ = radius; }

private:
    float builtRadius_ = 0;
};

}  // namespace engine

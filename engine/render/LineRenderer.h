#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderingTypes.h"

namespace engine {

// Straight lines in world space (the object's own transform is not applied), `width` world units
// thick, for debug views. Drawn with the sprite shader in the overlay queue, over the scene.
class LineRenderer : public Renderer {
public:
    static constexpr int kDefaultQueue = RenderQueue::Overlay;

    struct Line {
        Vector3 from, to;
        Color color = Color::White();
    };
    std::vector<Line> lines;
    float width = 0.025f;

    Bounds WorldBounds() const override;
    bool Batchable() const override { return true; }
    void AppendBatch(std::vector<RenderVertex>& vertices, std::vector<std::uint32_t>& indices,
                     const Camera* camera) const override;

    static Material* DefaultLineMaterial();

protected:
    Material* DefaultMaterial() const override { return DefaultLineMaterial(); }
};

}  // namespace engine

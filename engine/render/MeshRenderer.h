#pragma once
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a mesh with the object's transform.
class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;

    Bounds WorldBounds() const override;
    void DrawNow(Shader& shader, int pass, const Material* material) override;
    static Material* DefaultMeshMaterial();

protected:
    Material* DefaultMaterial() const override { return DefaultMeshMaterial(); }
};

}  // namespace engine

#pragma once
#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a mesh with the object's transform.
class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    std::string primitive;  // authored: a Mesh::Primitive name, used while `mesh` is empty
    Mesh* CurrentMesh() const;

    Bounds WorldBounds() const override;
    void DrawNow(Shader& shader, int pass, const Material* material) override;
    static Material* DefaultMeshMaterial();

protected:
    Material* DefaultMaterial() const override { return DefaultMeshMaterial(); }
};

}  // namespace engine

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// A mesh bent by bones: each vertex follows up to four bone transforms by its weights
// (skinned on the CPU each time it is drawn). Without bones it draws like a mesh renderer.
class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::string primitive;  // authored: a Mesh::Primitive name, used while `sharedMesh` is empty
    std::vector<Ref<Transform>> bones;

    Bounds WorldBounds() const override;
    void DrawNow(Shader& shader, int pass, const Material* material) override;
    // The world-space positions of the skinned vertices (what DrawNow draws).
    std::vector<Vector3> SkinnedVertices() const;
    std::shared_ptr<Mesh> CurrentMesh() const;

protected:
    Material* DefaultMaterial() const override;

private:
    Mesh skinned_;
};

}  // namespace engine

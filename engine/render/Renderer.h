#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/TrackedComponent.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;
class Texture;

// World-space axis-aligned box.
struct Bounds {
    Vector3 center, extents;
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
};

// Base of everything the cameras draw (sprites, meshes, skinned meshes, particles): a shared
// material (or the renderer's own copy of it),
// a sorting order for the transparent queue, the scene object's layer for culling. The runtime
// lists the enabled ones (runtime.Tracked<Renderer>()), in enabling order.
class Renderer : public TrackedComponent<Renderer> {
public:
    Renderer();
    ~Renderer() override;

    // The material the renderer draws with, shared with whoever else uses it.
    Material* SharedMaterial() const { return material.Get(); }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    void SetSharedMaterial(Material* m);  // not owned: authored assets, others' materials
    // The renderer's own copy: made from the shared material on first call and then drawn with,
    // so that changes to it touch this renderer only.
    Material* GetMaterial();
    void SetMaterial(std::shared_ptr<Material> m) {
        SetSharedMaterial(std::move(m));
        instance_ = material.Get();
    }

    // The material to draw with: the shared one, else the kind's default.
    Material* EffectiveMaterial() const;
    int RenderQueueValue() const;
    int Layer() const;

    virtual Bounds WorldBounds() const = 0;
    bool IsVisible() const { return IsActiveAndEnabled(); }

    // Sprites and particles join batches: same material and texture draw in one call. `camera` is
    // the one being drawn for (transient; null outside a camera).
    virtual bool Batchable() const { return false; }
    virtual Texture* BatchTexture() const { return nullptr; }
    // The shader keywords this renderer draws with (Shader::KeywordBit bits): what it needs of its
    // shader, so that the variant drawn runs no code it does not use. Batches share them.
    virtual std::uint32_t ShaderKeywords() const { return 0; }
    // Whether every pixel this renderer draws with `material` is opaque: blending it over what is
    // there gives itself, so it is drawn without reading what is there.
    virtual bool PaintsOpaque(const Material&) const { return false; }
    virtual void AppendBatch(std::vector<RenderVertex>& vertices, std::vector<std::uint32_t>& indices,
                             const Camera* camera) const;
    // Everything else draws itself with the bound program.
    virtual void DrawNow(Shader& shader, int pass, const Material* material);

    std::int32_t sortingOrder = 0;
    // The shared material (authored as a material asset); empty draws with the kind's default.
    Ref<Material> material;

protected:
    virtual Material* DefaultMaterial() const = 0;

private:
    std::shared_ptr<Material> owned_;
    Material* instance_ = nullptr;
};

}  // namespace engine

#pragma once
#include "engine/fx/ParticleEmitter.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws the particles of the ParticleEmitter on its object as camera-facing discs, back to front,
// through the same DrawRenderers path as every other renderer. Its default material is the
// sprite shader one queue step after the default sprites (Transparent + 100), so that effects show
// over the scene unless a material says otherwise.
class ParticleRenderer : public Renderer {
public:
    static constexpr int kDefaultQueue = RenderQueue::Transparent + 100;

    ParticleEmitter* Emitter() const { return GetComponent<ParticleEmitter>(); }

    Bounds WorldBounds() const override;
    bool Batchable() const override { return true; }
    std::uint32_t ShaderKeywords() const override;
    void AppendBatch(std::vector<RenderVertex>& vertices, std::vector<std::uint32_t>& indices,
                     const Camera* camera) const override;

    static Material* DefaultParticleMaterial();

protected:
    Material* DefaultMaterial() const override { return DefaultParticleMaterial(); }
};

}  // namespace engine

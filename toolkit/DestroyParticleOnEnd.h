#pragma once
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleEmitter.h"

namespace Tovani::Util {

// Destroys its object (with its children) once its one-shot emitter can have no live particle
// left: main duration + start lifetime, and a tenth of a second to spare, in game time.
class DestroyParticleOnEnd : public engine::Component {
public:
    engine::Ref<engine::ParticleEmitter> particleSystem;
    float lifeTime = std::numeric_limits<float>::infinity();  // game seconds; set on creation

    void Awake() override;
    void Start() override;
};

}  // namespace Tovani::Util

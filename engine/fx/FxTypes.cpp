/*
 * Describes ParticleEmitter to the global type registry, pairing a string name with a member
 * pointer for each tunable field and for Play, Stop and Clear. Nothing here registers itself at
 * load time; it takes a call to RegisterFxTypes().
 */
#include "engine/fx/FxTypes.h"

#include "engine/fx/ParticleEmitter.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterFxTypes() {
    // Each string stands apart from the member it names: renaming a member does not change its
    // registered name, and a new field stays unregistered until it gets a line here. The private
    // running state is left out.
    TypeRegistry::Global()
        .Component<ParticleEmitter>("ParticleEmitter")
        .Field("duration", &ParticleEmitter::duration)
        .Field("looping", &ParticleEmitter::looping)
        .Field("playOnAwake", &ParticleEmitter::playOnAwake)
        .Field("startLifetime", &ParticleEmitter::startLifetime)
        .Field("startSpeed", &ParticleEmitter::startSpeed)
        .Field("startSpeedSpread", &ParticleEmitter::startSpeedSpread)
        .Field("startSize", &ParticleEmitter::startSize)
        .Field("startSizeSpread", &ParticleEmitter::startSizeSpread)
        .Field("startColor", &ParticleEmitter::startColor)
        .Field("gravityModifier", &ParticleEmitter::gravityModifier)
        .Field("maxParticles", &ParticleEmitter::maxParticles)
        .Field("emissionEnabled", &ParticleEmitter::emissionEnabled)
        .Field("rateOverTime", &ParticleEmitter::rateOverTime)
        .Field("burstCount", &ParticleEmitter::burstCount)
        .Field("shapeRadius", &ParticleEmitter::shapeRadius)
        .Field("shapeAngle", &ParticleEmitter::shapeAngle)
        .Field("colorOverLifetime", &ParticleEmitter::colorOverLifetime)
        .Field("endColor", &ParticleEmitter::endColor)
        .Field("endSizeScale", &ParticleEmitter::endSizeScale)
        .Method("Play", &ParticleEmitter::Play)
        .Method("Stop", &ParticleEmitter::Stop)
        .Method("Clear", &ParticleEmitter::Clear);
}

}  // namespace engine

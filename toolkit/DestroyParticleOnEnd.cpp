/*
 * Awake adds up the emitter's times, and Start relies on that sum to schedule the destruction: a
 * duration of 2 and a start lifetime of 1.5 give a wait of 3.6 seconds.
 */
#include "toolkit/DestroyParticleOnEnd.h"

#include "engine/core/Exceptions.h"
#include "engine/core/SceneObject.h"
#include "toolkit/CoroutineExtension.h"

namespace Tovani::Util {

void DestroyParticleOnEnd::Awake() {
    particleSystem = GetComponent<engine::ParticleEmitter>();
    if (!particleSystem)
        throw engine::NullReferenceException("DestroyParticleOnEnd: no particle emitter on " +
                                             sceneObject().Name());
    lifeTime = particleSystem->duration + particleSystem->startLifetime;
}

void DestroyParticleOnEnd::Start() {
    // Tested again after the wait, since the object may be gone by then.
    engine::Ref<engine::SceneObject> self(&sceneObject());
    Coroutines::Extension::WaitSecondsToExecute(*this, lifeTime + 0.1f, [self] {
        if (self) engine::Destroy(self.Get());
    });
}

}  // namespace Tovani::Util

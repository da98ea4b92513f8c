/*
 * Checks that an effect object destroys itself once its emitter's duration, the particle lifetime
 * and a further 0.1 game seconds have passed, and which conditions keep it alive. MakeEffect
 * builds the object and RealSecondsUntilDestroyed steps the runtime until the Ref to it turns
 * false.
 */
#include "toolkit/DestroyParticleOnEnd.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleEmitter.h"
#include "support/Modules.h"

using namespace engine;
using Tovani::Util::DestroyParticleOnEnd;

namespace {
// An effect object with a child, as a splash template would be.
Ref<SceneObject> MakeEffect(float duration, float startLifetime) {
    auto* o = SceneObject::Create("fx");
    // Kept inactive until the emitter's values are set, so the component works from them and not
    // from defaults.
    o->SetActive(false);
    auto* e = o->AddComponent<ParticleEmitter>();
    e->duration = duration;
    e->startLifetime = startLifetime;
    e->looping = false;
    o->AddComponent<DestroyParticleOnEnd>();
    SceneObject::Create("child", o);
    o->SetActive(true);
    return o;
}

// Real seconds until the object is gone, in 10 ms frames.
float RealSecondsUntilDestroyed(Runtime& rt, const Ref<SceneObject>& o) {
    float t = 0;
    // The limit of 30 seconds ends the loop for an object that stays; the result then misses the
    // expected time.
    while (o && t < 30) {
        rt.Step(0.01f);
        t += 0.01f;
    }
    return t;
}
}  // namespace

TEST(DestroyParticleOnEndTiming, GoesAfterDurationPlusLifetimePlusATenthInGameTime) {
    struct Case {
        float scale, realSeconds;
    };
    // 2.0 + 1.5 + 0.1 gives 3.6 game seconds, which take 7.2 real seconds at half speed.
    for (const Case& c : {Case{1.0f, 3.6f}, Case{0.5f, 7.2f}}) {
        fizz::test::HeadlessRuntime rt;
        Time::SetTimeScale(c.scale);
        Ref<SceneObject> o = MakeEffect(2.0f, 1.5f);
        // The field holds 3.5, without the extra tenth.
        EXPECT_FLOAT_EQ(o->GetComponent<DestroyParticleOnEnd>()->lifeTime, 3.5f);
        float t = RealSecondsUntilDestroyed(rt, o);
        // Two and a half frames of slack cover the frame steps and the rounding in the sum.
        EXPECT_NEAR(t, c.realSeconds, 0.025f) << "time scale " << c.scale;
        Time::SetTimeScale(1);
    }
}

TEST(DestroyParticleOnEndTiming, SwitchingTheObjectOffBeforeTheEndKeepsItForGood) {
    fizz::test::HeadlessRuntime rt;
    Ref<SceneObject> o = MakeEffect(0.2f, 0.1f);
    rt.Step(0.1f);
    // The end was due at 0.4 seconds. Switching off at 0.1 drops the countdown, and switching on
    // does not start another.
    o->SetActive(false);
    o->SetActive(true);
    rt.StepFrames(100, 0.05f);
    EXPECT_TRUE(o);
}

TEST(DestroyParticleOnEndTiming, WithoutAnEmitterItLogsAndStays) {
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt;
    auto* o = SceneObject::Create("bare");
    auto* d = o->AddComponent<DestroyParticleOnEnd>();
    EXPECT_TRUE(log->AnyContaining("no particle emitter", LogLevel::Error));
    // An infinite lifetime stands for no planned end.
    EXPECT_TRUE(std::isinf(d->lifeTime));
    Ref<SceneObject> ref(o);
    rt.StepFrames(10, 0.5f);
    EXPECT_TRUE(ref);
}

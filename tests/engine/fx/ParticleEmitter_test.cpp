/*
 * Drives a particle emitter through simulated time and checks how many particles exist, how old
 * they are and where they went. Most tests step the emitter directly through the fixture's Run,
 * while those about enabling, time scale and activation go through the runtime's frame loop.
 * Expected counts come from rate × time, less the particles whose lifetime has passed. The fixture
 * seeds the shared random generator and makes lifetime and duration long, so a test that needs
 * deaths or cycles sets its own.
 */
#include "engine/fx/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

struct EmitterFixture : ::testing::Test {
    ScopedLogCapture log;  // outlives the runtime
    Runtime rt;
    SceneObject* obj = SceneObject::Create("FX");
    // The emitter is already playing after this line, as its object is active. Tests that must
    // begin at the start of a cycle with their own settings call Stop and then Play.
    ParticleEmitter* fx = obj->AddComponent<ParticleEmitter>();

    EmitterFixture() {
        Random::InitState(7);
        fx->startLifetime = 100;  // nothing dies unless a test says so
        fx->duration = 100;
    }
    void Run(float seconds, float step) {
        // Rounded because the quotient of two floats can land just below a whole number, and
        // truncation would then lose a step: 0.48 / 0.02 must give 24.
        int steps = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < steps; ++i) fx->Simulate(step);
    }
};

}  // namespace

TEST_F(EmitterFixture, EmitsRateTimesTimeWhateverTheFrameTimes) {
    struct {
        float rate;
        float seconds;
        std::vector<float> frames;  // repeated until `seconds` have passed
        std::size_t expected;
    } cases[] = {
        {10, 1, {1.0f / 60}, 10},    {10, 1, {1.0f / 30}, 10},
        {10, 1, {0.1f}, 10},         {10, 1, {0.013f, 0.027f, 0.01f}, 10},
        {5, 2, {1.0f / 60}, 10},     {7.5f, 2, {0.02f}, 15},
        {30, 0.5f, {1.0f / 60}, 15},
    };
    for (const auto& c : cases) {
        // Clear removes the particles but leaves the emitter playing, so Stop and Play are needed
        // as well to begin the next case at time zero.
        fx->Clear();
        fx->Stop();
        fx->rateOverTime = c.rate;
        fx->Play();
        float t = 0;
        // The small margin absorbs rounding in the sum of the frames. Without it, a t just under
        // the end would add one more tiny frame.
        for (std::size_t i = 0; t + 1e-6f < c.seconds; ++i) {
            // The last frame is cut to what is left, so the total is the same for each frame
            // pattern and rate × seconds is exact, as in 7.5 × 2 = 15.
            float dt = std::min(c.frames[i % c.frames.size()], c.seconds - t);
            fx->Simulate(dt);
            t += dt;
        }
        EXPECT_EQ(fx->ParticleCount(), c.expected) << "rate " << c.rate << ", first frame " << c.frames[0];
    }
}

TEST_F(EmitterFixture, ParticlesDieAtTheirStartLifetime) {
    fx->rateOverTime = 0;
    fx->startLifetime = 0.5f;
    fx->Emit(3);
    Run(0.48f, 0.02f);
    EXPECT_EQ(fx->ParticleCount(), 3u);
    for (const auto& p : fx->Particles()) EXPECT_NEAR(p.age, 0.48f, 1e-5f);
    // The 25th step brings the age to 0.5, and reaching the lifetime is enough to die; it need not
    // be exceeded.
    fx->Simulate(0.02f);
    EXPECT_EQ(fx->ParticleCount(), 0u);

    // A steady stream holds rate × lifetime particles.
    fx->rateOverTime = 20;
    // Three seconds is well past the lifetime of 0.5, so births and deaths balance at 20 × 0.5 =
    // 10.
    Run(3, 1.0f / 60);
    EXPECT_EQ(fx->ParticleCount(), 10u);
}

TEST_F(EmitterFixture, OneShotEndsAfterDurationPlusLifetime) {
    fx->Stop();
    fx->looping = false;
    fx->duration = 2;
    fx->startLifetime = 1.5f;
    fx->rateOverTime = 10;
    fx->Play();
    Run(2, 1.0f / 64);  // exact binary steps: the births and deaths at whole tenths fall cleanly
    // Playing ends with the duration, while the effect counts as alive until its last particle has
    // gone.
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_EQ(fx->ParticleCount(), 15u);  // 20 emitted, those born by 0.5 s gone
    Run(1.45f, 0.05f);                    // 3.45 s
    EXPECT_TRUE(fx->IsAlive());
    Run(0.1f, 0.05f);  // past 3.5 s: the last one, born at 2 s, is gone
    EXPECT_FALSE(fx->IsAlive());
    EXPECT_EQ(fx->ParticleCount(), 0u);
    Run(1, 0.05f);
    EXPECT_EQ(fx->ParticleCount(), 0u) << "ended: nothing more";
}

TEST_F(EmitterFixture, LoopingBurstsOncePerCycle) {
    fx->Stop();
    fx->duration = 1;
    fx->rateOverTime = 0;
    fx->burstCount = 3;
    // Comes after the fields are set, because the first burst belongs to the very start of the
    // cycle.
    fx->Play();
    Run(2.5f, 0.1f);
    EXPECT_EQ(fx->ParticleCount(), 9u);  // cycles begun at 0, 1 and 2 s
    EXPECT_TRUE(fx->IsPlaying());
    // Cycle time starts again with each cycle: 2.5 s less two full cycles of 1 s.
    EXPECT_NEAR(fx->CycleTime(), 0.5f, 1e-4f);
}

TEST_F(EmitterFixture, NothingIsEmittedWhenEmissionIsOffOrTheRateIsBelowZero) {
    fx->emissionEnabled = false;
    Run(1, 0.02f);
    EXPECT_EQ(fx->ParticleCount(), 0u);
    fx->emissionEnabled = true;
    fx->rateOverTime = -0.1f;  // a drained rate may end slightly below 0
    Run(1, 0.02f);
    EXPECT_EQ(fx->ParticleCount(), 0u);
    // Exactly 5 must follow. The second spent switched off is not caught up, and the second at
    // -0.1 leaves no debt to work off first.
    fx->rateOverTime = 5;
    Run(1, 0.02f);
    EXPECT_EQ(fx->ParticleCount(), 5u);
}

TEST_F(EmitterFixture, DisabledEmitterAndTimeScaleZeroEmitNothingThroughTheFrameLoop) {
    fx->rateOverTime = 10;
    fx->SetEnabled(false);
    rt.StepFrames(60, 1.0f / 60);
    EXPECT_EQ(fx->ParticleCount(), 0u);

    fx->SetEnabled(true);
    Time::SetTimeScale(0);
    rt.StepFrames(60, 1.0f / 60);
    // The time scale is shared by the whole process, so it is put back before the check and before
    // the frames that follow.
    Time::SetTimeScale(1);
    EXPECT_EQ(fx->ParticleCount(), 0u);

    rt.StepFrames(60, 1.0f / 60);
    // One second at 10 per second. The disabled and the frozen second add nothing afterwards.
    EXPECT_EQ(fx->ParticleCount(), 10u);
}

TEST_F(EmitterFixture, SwitchingTheObjectOffEndsTheEffectAndOnPlaysItAgain) {
    fx->rateOverTime = 10;
    rt.StepFrames(30, 1.0f / 60);
    EXPECT_EQ(fx->ParticleCount(), 5u);
    obj->SetActive(false);
    // Deactivation removes the particles at once, unlike Stop, which lets them live out their
    // time.
    EXPECT_EQ(fx->ParticleCount(), 0u);
    EXPECT_FALSE(fx->IsAlive());
    obj->SetActive(true);
    EXPECT_TRUE(fx->IsPlaying());

    fx->playOnAwake = false;
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(EmitterFixture, StopLetsParticlesRunOutAndClearRemovesThem) {
    fx->rateOverTime = 10;
    fx->startLifetime = 1;
    // 0.125 is exact in binary, so four steps add up to exactly 0.5 s, the moment the fifth
    // particle is due.
    Run(0.5f, 0.125f);  // born at 0.1, 0.2, ... 0.5 s
    fx->Stop();
    EXPECT_TRUE(fx->IsAlive());
    Run(0.75f, 0.125f);  // 1.25 s: the first two are gone
    EXPECT_EQ(fx->ParticleCount(), 3u);
    Run(0.25f, 0.125f);  // 1.5 s: the last one's lifetime is up
    EXPECT_FALSE(fx->IsAlive());

    fx->Play();
    Run(0.5f, 0.125f);
    fx->Clear();
    EXPECT_EQ(fx->ParticleCount(), 0u);
    EXPECT_TRUE(fx->IsAlive()) << "still playing";
}

TEST_F(EmitterFixture, ParticlesLeaveAlongTheEmitterUpAxisAndFall) {
    fx->rateOverTime = 0;
    fx->shapeAngle = 0;
    fx->startSpeed = 2;
    obj->transform().SetPosition({1, 0, 0});
    obj->transform().SetLocalEulerAngles({0, 0, 90});  // up turns to -x
    fx->Emit(1);
    Run(1, 0.01f);
    ASSERT_EQ(fx->ParticleCount(), 1u);
    const Particle& p = fx->Particles()[0];
    // Starts at x = 1 and flies along -x at 2 per second for one second: 1 - 2 = -1.
    EXPECT_NEAR(p.position.x, -1, 1e-3f);
    EXPECT_NEAR(p.position.y, 0, 1e-3f);

    fx->Clear();
    fx->gravityModifier = 1;
    fx->startSpeed = 0;
    fx->Emit(1);
    Run(1, 0.01f);
    EXPECT_NEAR(fx->Particles()[0].velocity.y, -9.81f, 1e-3f);
    // Exact free fall gives -9.81 / 2, about -4.9. The looser bound leaves room for the error of
    // moving in steps of 0.01.
    EXPECT_LT(fx->Particles()[0].position.y, -4.5f);
}

TEST_F(EmitterFixture, ColourAndSizeFollowTheLifetimeAndTheCapHolds) {
    fx->rateOverTime = 0;
    fx->startLifetime = 2;
    fx->startColor = Color(1, 0, 0, 1);
    fx->colorOverLifetime = true;
    fx->endColor = Color(1, 0, 0, 0);
    fx->startSize = 2;
    fx->endSizeScale = 0.5f;
    fx->Emit(1);
    Run(1, 0.1f);
    // Half the lifetime has passed, so alpha is midway between 1 and 0, and the size factor midway
    // between 1 and 0.5: 2 × 0.75 = 1.5.
    EXPECT_NEAR(fx->Particles()[0].color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(fx->Particles()[0].size, 1.5f, 1e-4f);

    fx->maxParticles = 4;
    // One particle is still alive, so three of the ten find room; the cap counts the living, not
    // the new ones.
    fx->Emit(10);
    EXPECT_EQ(fx->ParticleCount(), 4u);
}

TEST_F(EmitterFixture, SameSeedSameParticles) {
    fx->shapeRadius = 0.5f;
    fx->startSpeedSpread = 1;
    fx->startSizeSpread = 0.2f;
    auto run = [&] {
        // Seeded before the restart, so that both runs draw the same random numbers in the same
        // order.
        Random::InitState(42);
        fx->Clear();
        fx->Stop();
        fx->Play();
        Run(1, 1.0f / 60);
        // Returns a copy, because the next run clears the emitter and fills it again.
        return std::vector<Particle>(fx->Particles().begin(), fx->Particles().end());
    };
    auto a = run();
    auto b = run();
    ASSERT_EQ(a.size(), 10u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Compared exactly, with no tolerance: equal draws through equal arithmetic must give
        // equal bits.
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
        EXPECT_EQ(a[i].size, b[i].size);
    }
    EXPECT_NE(a[0].position, a[1].position) << "the shape spreads them";
}

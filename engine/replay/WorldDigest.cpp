/*
 * Reduces the simulated bodies and the animation controllers' states to 32-bit numbers that a
 * recording can store and a replay can compare for equality. Values go in as raw bits and in the
 * order the runtime tracks the objects, so a changed order alone changes the hash.
 */
#include "engine/replay/WorldDigest.h"

#include <xxhash.h>


#include "engine/anim/AnimationController.h"
#include "engine/core/BitCast.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Body.h"

namespace engine {

namespace {

// Mixes the upper half into the lower, so that both count: 0x0000000100000003 becomes 3 ^ 1 = 2.
std::uint32_t Fold(std::uint64_t h) {
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

void Put(std::vector<std::uint32_t>& words, float v) {
    words.push_back(engine::BitCast<std::uint32_t>(v));
}

}  // namespace

std::uint32_t HashBodies(Runtime& runtime, std::uint32_t& count) {
    // Exact bits: a replay that is one ulp off is off, and will drift further.
    thread_local std::vector<std::uint32_t> words;
    // The buffer keeps its capacity between calls, so the words of the previous frame must go
    // first.
    words.clear();
    count = 0;
    for (Body* body : runtime.Tracked<Body>()) {
        if (!body->IsSimulated()) continue;
        ++count;
        const Vector2 p = body->Position(), v = body->Velocity();
        Put(words, p.x);
        Put(words, p.y);
        Put(words, body->Rotation());
        Put(words, v.x);
        Put(words, v.y);
        Put(words, body->AngularVelocity());
        // The seventh word of a body: two simulated bodies hash 14 words, 56 bytes.
        words.push_back(body->IsSleeping() ? 1u : 0u);
    }
    return Fold(XXH3_64bits(words.data(), words.size() * sizeof(std::uint32_t)));
}

std::uint32_t HashAnimationStates(Runtime& runtime) {
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    for (AnimationController* controller : runtime.Tracked<AnimationController>()) {
        const std::string_view name = controller->CurrentStateName();
        XXH3_64bits_update(state, name.data(), name.size());
        XXH3_64bits_update(state, "", 1);  // keeps "ab","c" apart from "a","bc"
    }
    const std::uint64_t h = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return Fold(h);
}

// Equality of bits is stricter than equality of floats: 0.0 and -0.0 give different facts.
std::uint32_t FloatFact(float value) {
    return engine::BitCast<std::uint32_t>(value);
}

}  // namespace engine

#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Runtime;

// The world after a frame, reduced to what a replay checks: a hash over the bulk of it (bodies),
// and a few facts kept as values, so that a difference can be told in words.
struct WorldDigest {
    std::uint32_t hash = 0;
    std::vector<std::uint32_t> facts;
};

// What the application digests of its world. The engine knows bodies and animation controllers;
// the game adds its own state machines and records.
class DigestSource {
public:
    virtual ~DigestSource() = default;
    // The names of the facts, in the order Take gives them; fixed for a build.
    virtual std::vector<std::string> FactNames() const = 0;
    // What the hash covers, for messages ("the bodies' poses and velocities").
    virtual std::string HashCovers() const = 0;
    virtual WorldDigest Take(Runtime& runtime) = 0;
    // A fact's value in words ("Playing", "3 stars").
    virtual std::string Describe(std::size_t /*fact*/, std::uint32_t value) const {
        return std::to_string(value);
    }
};

// Hashes every simulated body's pose and velocity (exact bits) in the registry's order. `count`
// receives how many there were.
std::uint32_t HashBodies(Runtime& runtime, std::uint32_t& count);

// The states of the enabled animation controllers (which state each plays), as one number.
std::uint32_t HashAnimationStates(Runtime& runtime);

// A fact that is a float, kept as its exact bits.
std::uint32_t FloatFact(float value);

}  // namespace engine

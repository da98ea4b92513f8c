#include "app/play/PlayerProfile.h"

#include <algorithm>
#include <cmath>

namespace {

// Someone who plays now and then, on a phone held in one hand. What a profile leaves out is the
// aiming player's (PlayerProfile.h); content/levels/README.md says where each figure comes from.
const PlayerProfile kCasual{
    .name = "casual",
    .reaction = {0.45f, 0.12f},
    .lookAtOutcome = {1.6f, 0.4f},
    .takeInTube = {0.5f, 0.15f},
    .correctionEvery = {0.35f, 0.08f},
    .seeingDelay = 0.25f,
    .deadZone = 4,
    .followShare = 0.25f,
    .circlingSpeed = 150,
    .approachSpeed = 60,
    .readFrom = 1,
    .tolerance = 1,
    .edges = 0.5f,
    .aimNoise = 0.03f,
    .turnGainSd = 0.25f,
    .moveNoise = 0.15f,
    .stallSeconds = 1,
    .tipStep = 12,
    .hesitationsPerSecond = 0.25f,
    .hesitation = {0.6f, 0.25f},
    .tapInterval = {0.3f, 0.08f},
};

// Someone who knows the game and plays it with attention.
const PlayerProfile kSkilled{
    .name = "skilled",
    .reaction = {0.22f, 0.04f},
    .lookAtOutcome = {1.0f, 0.2f},
    .takeInTube = {0.25f, 0.05f},
    .correctionEvery = {0.18f, 0.04f},
    .seeingDelay = 0.15f,
    .deadZone = 2,
    .readFrom = 0.3f,
    .tolerance = 0.6f,
    .edges = 0.2f,
    .aimNoise = 0.01f,
    .turnGainSd = 0.08f,
    .moveNoise = 0.06f,
    .stallSeconds = 0.7f,
    .tipStep = 6,
    .hesitationsPerSecond = 0.02f,
    .hesitation = {0.25f, 0.08f},
    .tapInterval = {0.17f, 0.03f},
};

}  // namespace

std::optional<PlayerProfile> PlayerProfile::Named(std::string_view name) {
    if (name == "casual") return kCasual;
    if (name == "skilled") return kSkilled;
    return std::nullopt;
}

const std::vector<std::string>& PlayerProfile::Names() {
    static const std::vector<std::string> names{"casual", "skilled"};
    return names;
}

// Uniform and normal draws made here from the engine's raw 32-bit numbers, so that a seed plays the
// same on every standard library (their distributions may differ).
float PlayerDice::Normal(float sd) {
    if (sd <= 0) return 0;
    auto unit = [this] { return (static_cast<double>(engine_() >> 8) + 0.5) / 16777216.0; };
    const double u = unit(), v = unit();
    return static_cast<float>(sd * std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v));
}

float PlayerDice::Draw(PlayerProfile::Spread s, float floor) {
    return std::max(floor, s.mean + Normal(s.sd));
}

bool PlayerDice::Chance(float p) {
    if (p <= 0) return false;
    return static_cast<double>(engine_() >> 8) / 16777216.0 < p;
}

std::uint32_t PlayerDice::SeedFor(std::uint32_t runSeed, std::string_view player, int level, int attempt) {
    // FNV-1a over the parts: any change of one gives another attempt.
    std::uint32_t h = 2166136261u;
    auto mix = [&h](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xffu;
            h *= 16777619u;
        }
    };
    mix(runSeed);
    for (char c : player) mix(static_cast<unsigned char>(c));
    mix(static_cast<std::uint32_t>(level));
    mix(static_cast<std::uint32_t>(attempt));
    return h;
}

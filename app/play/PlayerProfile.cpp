#include "app/play/PlayerProfile.h"

#include <algorithm>
#include <cmath>

namespace {

// Someone who plays now and then, on a phone held in one hand.
PlayerProfile Casual() {
    PlayerProfile p;
    p.name = "casual";
    p.reaction = {0.45f, 0.12f};
    p.lookAtOutcome = {1.6f, 0.4f};
    p.takeInTube = {0.5f, 0.15f};
    p.correctionEvery = {0.35f, 0.08f};
    p.seeingDelay = 0.25f;
    p.lookAhead = 0.05f;
    p.deadZone = 6;
    p.followShare = 0.25f;
    p.circlingSpeed = 150;
    p.aimNoise = 10;
    p.turnGainSd = 0.25f;
    p.moveNoise = 0.15f;
    p.hesitationsPerSecond = 0.25f;
    p.hesitation = {0.6f, 0.25f};
    p.tapInterval = {0.3f, 0.08f};
    return p;
}

// Someone who knows the game and plays it with attention.
PlayerProfile Skilled() {
    PlayerProfile p;
    p.name = "skilled";
    p.reaction = {0.22f, 0.04f};
    p.lookAtOutcome = {1.0f, 0.2f};
    p.takeInTube = {0.25f, 0.05f};
    p.correctionEvery = {0.15f, 0.03f};
    p.seeingDelay = 0.15f;
    p.lookAhead = 0.11f;
    p.deadZone = 2;
    p.followShare = 0.3f;
    p.circlingSpeed = 240;
    p.aimNoise = 2;
    p.turnGainSd = 0.05f;
    p.moveNoise = 0.04f;
    p.hesitationsPerSecond = 0.02f;
    p.hesitation = {0.25f, 0.08f};
    p.tapInterval = {0.17f, 0.03f};
    return p;
}

}  // namespace

std::optional<PlayerProfile> PlayerProfile::Named(std::string_view name) {
    if (name == "casual") return Casual();
    if (name == "skilled") return Skilled();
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

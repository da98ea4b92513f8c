#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// A person's limits, as the scripted player plays with them (content/levels/README.md says what
// each profile models and where its numbers come from). Times are game seconds, turns are degrees
// of the tube. The ideal profile has none: it is the scripted player as it always played.
struct PlayerProfile {
    // A figure that varies from one time to the next: its mean and standard deviation.
    struct Spread {
        float mean = 0;
        float sd = 0;
    };

    std::string name = "ideal";
    Spread reaction{0.1f, 0};        // from seeing a button or the tube in place to acting on it
    Spread lookAtOutcome{1.2f, 0};   // an outcome card is looked at (its stars pop in) this long first
    Spread takeInTube{0, 0};         // from the tube come to rest to the finger put down beside it
    Spread correctionEvery{0, 0};    // between two corrections of the turn; 0: every frame
    float seeingDelay = 0;           // the tube and the fill bar are acted on as they were this long ago
    float lookAhead = 0.12f;         // seconds the tube's turning is expected to go on
    float deadZone = 2;              // a turn error this small is left alone
    float followShare = 0.3f;        // of the remaining planned turn made per frame
    float circlingSpeed = 210;       // pointer degrees per second at most
    float aimNoise = 0;              // sd of the angle meant against the one to hold, per new angle
    float turnGainSd = 0;            // over- and under-turning: sd of turned/meant, once per level
    float moveNoise = 0;             // and once more for each correction
    float hesitationsPerSecond = 0;  // pauses while pouring
    Spread hesitation{0, 0};         // how long a pause lasts
    Spread tapInterval{0.12f, 0};    // between two taps on the cup

    bool Ideal() const { return name == "ideal"; }

    // The profiles `fizz check-levels --players` plays: "casual" and "skilled".
    static std::optional<PlayerProfile> Named(std::string_view name);
    static const std::vector<std::string>& Names();
};

// The draws of one player in one attempt: seeded, so that the same seed plays the same attempt.
class PlayerDice {
public:
    explicit PlayerDice(std::uint32_t seed) : engine_(seed) {}
    // A draw of the spread, never below `floor`.
    float Draw(PlayerProfile::Spread s, float floor = 0);
    float Normal(float sd);  // mean 0
    bool Chance(float p);    // true with probability p
    // The seed of attempt `attempt` of `player` on level `level`, from the run's seed.
    static std::uint32_t SeedFor(std::uint32_t runSeed, std::string_view player, int level, int attempt);

private:
    std::mt19937 engine_;
};

#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// A person's limits, as the scripted player plays with them (content/levels/README.md says what
// each profile models and where its numbers come from). Times are game seconds, turns are degrees
// of the tube, places on the screen shares of its width. The ideal profile is the aiming player: it
// watches the stream as a person does, with no delay, no noise and no pauses.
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
    Spread correctionEvery{0.1f, 0}; // between two corrections of the turn
    float seeingDelay = 0;           // the tube and the stream are acted on as they were this long ago
    float deadZone = 1;              // a turn error this small (degrees) is left alone
    float followShare = 0.3f;        // of the remaining planned turn made per frame
    float circlingSpeed = 240;       // pointer degrees per second at most
    float approachSpeed = 80;        // degrees per second the tube is tipped until something pours
    float slowsNearMouth = 1;        // of the slowing down as the liquid inside nears the mouth;
                                     // 0: tipped on until the stream is seen
    float readFrom = 0.2f;           // a falling piece's path is read once it has fallen this share
                                     // of the way to the rim; 1: only where pieces land is seen
    float tolerance = 0.5f;          // of the cup's half width from its middle the stream may land in
    float edges = 0.15f;             // the share of the stream at each edge left out of that: 0.5, only
                                     // its middle is watched
    float aimNoise = 0;              // sd of where the stream is seen to land, of the screen's width
    float turnGainSd = 0;            // over- and under-turning: sd of turned/meant, once per level
    float moveNoise = 0;             // and once more for each correction
    float stallSeconds = 0.6f;       // nothing comes out this long: tip further...
    float tipStep = 5;               // ...by this many degrees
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

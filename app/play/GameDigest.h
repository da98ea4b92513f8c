#pragma once
#include "engine/core/Object.h"
#include "engine/replay/WorldDigest.h"

class LevelControl;

// What a recording checks of the game after every frame: every body's pose and velocity (the
// hash), the game flow's and the level's states, the level, the stars and the pieces counted, the
// saved record as stored, the animation controllers' states, the time scale and the global random
// generator's state.
class GameDigest : public engine::DigestSource {
public:
    enum Fact : std::size_t {
        kBodies,
        kGameFlow,
        kLevelState,
        kLevel,
        kStars,
        kPieces,
        kSavedRecord,
        kAnimation,
        kTimeScale,
        kRandom,
        kFactCount
    };

    std::vector<std::string> FactNames() const override;
    std::string HashCovers() const override { return "the bodies' poses and velocities"; }
    engine::WorldDigest Take(engine::Runtime& runtime) override;
    std::string Describe(std::size_t fact, std::uint32_t value) const override;

    // The hash of a saved record's text, as the digest keeps it.
    static std::uint32_t HashSave(const std::string& text);

private:
    LevelControl* Level(engine::Runtime& runtime);

    engine::Ref<LevelControl> level_;  // of the active scene, found once per scene
    int levelScene_ = -1;
};

/*
 * Boils the running game's state after a frame down to one body hash and a row of 32-bit facts,
 * and turns those facts back into readable text. Take fills the row by Fact index, while FactNames
 * and Describe read the same indices, so the three must agree. Floats travel as their bits and
 * signed numbers as unsigned ones, which Describe reverses. The level is cached between calls, so
 * a digest keeps state of its own.
 */
#include "app/play/GameDigest.h"

#include <xxhash.h>

#include <cstdio>

#include "engine/core/BitCast.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/io/KeyValueStore.h"
#include "flow/GameStateMachine.h"
#include "flow/SaveLoadSystem.h"
#include "level/LevelControl.h"

using Tovani::SaveLoadSystem::SaveLoadSystem;

namespace {

constexpr std::uint32_t kNoLevel = 0xFFFFFFFFu;

std::string Exact(std::uint32_t bits) {
    char text[32];
    // Nine significant digits tell any two different finite floats apart; the bits 0x3f800000
    // print as 1.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(engine::BitCast<float>(bits)));
    return text;
}

// "#" and eight hex digits. Formatted whole: g++ 12 at -O3 takes "#" + text for an overlapping copy.
std::string Hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "#%08x", v);
    return text;
}

}  // namespace

// Listed in the order of Fact, since the position is the index: a new fact needs its name at the
// same place.
std::vector<std::string> GameDigest::FactNames() const {
    return {"bodies",     "game flow",         "level state",  "level",
            "stars",      "pieces in the cup", "saved record", "animation states",
            "time scale", "random generator"};
}

std::uint32_t GameDigest::HashSave(const std::string& text) {
    const std::uint64_t h = XXH3_64bits(text.data(), text.size());
    // Folds the high half into the low, so both count: halves 1 and 2 give 3.
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

LevelControl* GameDigest::Level(engine::Runtime& runtime) {
    engine::Scene* scene = runtime.ActiveScene();
    const int handle = scene ? scene->Handle() : 0;
    // levelScene_ starts at -1 and no scene counts as 0, so the first call without a scene still
    // enters here. A failed lookup is kept too, until the handle changes.
    if (handle != levelScene_) {
        // Looked up once per active scene, not every frame.
        levelScene_ = handle;
        level_.Reset();
        level_ = runtime.FirstTrackedIn<LevelControl>(scene);
    }
    return level_.Get();
}

engine::WorldDigest GameDigest::Take(engine::Runtime& runtime) {
    engine::WorldDigest d;
    // Sized first, because the slots are written by index; the saved record stays 0 when no store
    // is set.
    d.facts.assign(kFactCount, 0);
    d.hash = engine::HashBodies(runtime, d.facts[kBodies]);
    d.facts[kGameFlow] = static_cast<std::uint32_t>(GameStateMachine::CurrentState());
    const LevelControl* level = Level(runtime);
    d.facts[kLevelState] = level ? static_cast<std::uint32_t>(level->_fsm.CurrentState()) : kNoLevel;
    d.facts[kLevel] = static_cast<std::uint32_t>(GameStateMachine::CurrentLevel());
    // Without a level this is 0, as with no stars; kLevelState tells the two apart.
    d.facts[kStars] = level ? engine::FloatFact(level->LevelStars()) : 0;
    d.facts[kPieces] = level ? engine::FloatFact(level->_stageLiquidCount) : 0;
    if (engine::PlayerStore::IsSet())
        d.facts[kSavedRecord] = HashSave(engine::PlayerStore::Get()->GetString(SaveLoadSystem::kSaveKey));
    d.facts[kAnimation] = engine::HashAnimationStates(runtime);
    d.facts[kTimeScale] = engine::FloatFact(engine::Time::TimeScale());
    d.facts[kRandom] = engine::Random::StateDigest();
    return d;
}

std::string GameDigest::Describe(std::size_t fact, std::uint32_t value) const {
    switch (fact) {
        case kBodies:
            return std::to_string(value) + (value == 1 ? " body" : " bodies");
        case kGameFlow:
            return std::string(ToString(static_cast<GameState>(value)));
        case kLevelState:
            return value == kNoLevel ? "no level" : std::string(ToString(static_cast<LevelState>(value)));
        case kLevel:
            // Back to signed, so a stored 4294967295 reads -1.
            return std::to_string(static_cast<std::int32_t>(value));
        case kStars:
        case kPieces:
        case kTimeScale:
            return Exact(value);
        default:
            return Hex(value);
    }
}

// The scripted players on shipped levels, through the game's own input: a person's profile plays the
// same attempt for the same seed; the players watch the stream and bring it into the cup wherever
// the cup stands; every attempt ends; and a new player circling round and round keeps Level1
// because the level stops the tube before it swings past the cup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/play/PlayerProfile.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "level/CupBehavior.h"
#include "support/TempFolder.h"

namespace {

struct Played {
    RunSummary summary;
    std::vector<std::string> lines;  // the game's log, without the run's own framing
};

Played PlayLevel1(AppOptions o, const std::filesystem::path& dir) {
    engine::ScopedLogCapture log;
    o.headless = true;
    o.mute = true;
    o.autoplay = true;
    o.levels = 1;
    o.startLevel = 0;
    o.seed = 1;
    o.dataDir = (dir / "data").string();
    Played played;
    {
        Game game(o);
        game.Start();
        game.RunFrames();
        game.Shutdown();
        played.summary = game.Summary();
    }
    std::filesystem::remove_all(dir / "data");
    for (const auto& line : log->Lines())
        if (line.text.rfind("Fizz: ", 0) != 0) played.lines.push_back(line.text);
    return played;
}

// Level56: a narrow cup (0.9 m) under a long tube that arrives turned 40° away from it.
constexpr int kNarrowCupLevel = 55;
constexpr int kNarrowCupPieces = 120;  // coloured ones, which the cup counts

// Plays one shipped level (0-based) with `o` and returns what the cup caught, or -1 when the level
// reached no outcome within `gameSeconds`.
int CaughtIn(AppOptions o, int level, const std::filesystem::path& dir, float gameSeconds = 120) {
    o.headless = true;
    o.mute = true;
    o.autoplay = true;
    o.levels = 1;
    o.startLevel = level;
    o.seed = 1;
    o.frames = static_cast<int>(gameSeconds * 60);
    o.dataDir = (dir / "data").string();
    engine::ScopedLogCapture quiet;
    Game game(o);
    game.Start();
    game.RunFrames();
    int caught = -1;
    if (game.Summary().outcomes == 1)
        if (engine::Scene* scene = game.GetRuntime()->ActiveScene())
            for (engine::SceneObject* root : scene->Roots())
                if (const auto* cup = root->GetComponentInChildren<CupBehavior>(true)) caught = cup->count;
    game.Shutdown();
    std::filesystem::remove_all(dir / "data");
    return caught;
}

// A copy of the shipped content with the narrow-cup level's cup (and its stand) moved by `dx` metres.
std::string WithCupMoved(const std::filesystem::path& dir, float dx) {
    const auto content = dir / ("content" + std::to_string(static_cast<int>(dx * 100)));
    std::filesystem::copy(FIZZ_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    const auto scene = content / "scenes" / ("Level" + std::to_string(kNarrowCupLevel + 1) + ".json");
    nlohmann::json level = nlohmann::json::parse(std::ifstream(scene));
    int moved = 0;
    for (auto& object : level["objects"])
        if (object["name"] == "Cup" || object["name"] == "StandTop" || object["name"] == "CupShadow") {
            object["transform"]["position"][0] = object["transform"]["position"][0].get<float>() + dx;
            ++moved;
        }
    EXPECT_EQ(moved, 3) << scene;
    std::ofstream(scene, std::ios::trunc) << level.dump();
    return content.string();
}

TEST(Players, AProfilePlaysTheSameAttemptForTheSameSeedAndAnotherForAnother) {
    fizz::test::ScratchDir dir;
    AppOptions casual;
    casual.player = "casual";
    std::vector<Played> runs;
    for (std::uint32_t seed : {7u, 7u, 8u}) {
        casual.playerSeed = seed;
        runs.push_back(PlayLevel1(casual, dir.Path()));
    }
    ASSERT_EQ(runs[0].summary.outcomes, 1);
    EXPECT_EQ(runs[1].summary.frames, runs[0].summary.frames);
    EXPECT_EQ(runs[1].lines, runs[0].lines);
    EXPECT_NE(runs[2].summary.frames, runs[0].summary.frames) << "another seed, another attempt";
}

TEST(Players, EachAttemptOfEachProfileOnEachLevelHasASeedOfItsOwn) {
    std::set<std::uint32_t> seeds;
    for (const std::string& player : PlayerProfile::Names())
        for (int level = 0; level < 60; ++level)
            for (int attempt = 0; attempt < 20; ++attempt)
                seeds.insert(PlayerDice::SeedFor(1, player, level, attempt));
    EXPECT_EQ(seeds.size(), PlayerProfile::Names().size() * 60 * 20);
    EXPECT_NE(PlayerDice::SeedFor(1, "casual", 0, 0), PlayerDice::SeedFor(2, "casual", 0, 0));
}

// Nobody knows in advance the angle that pours into a cup: the players watch where the stream lands
// and turn more or less. With the cup moved a quarter of a metre closer or a third further, they
// still fill it; held at any one angle, a tube that fills one of the two cups puts under 45 of its
// 120 pieces into the other.
TEST(Players, WatchingTheStreamFillsTheCupWhereverItStands) {
    fizz::test::ScratchDir dir;
    AppOptions skilled;
    skilled.player = "skilled";
    skilled.playerSeed = 3;
    for (float dx : {-0.25f, 0.0f, 0.3f}) {
        AppOptions o = skilled;
        o.contentDir = WithCupMoved(dir.Path(), dx);
        for (const AppOptions& player : {o, [&] { AppOptions aim = o; aim.player.reset(); return aim; }()}) {
            const int caught = CaughtIn(player, kNarrowCupLevel, dir.Path());
            EXPECT_GE(caught, kNarrowCupPieces * 3 / 5)
                << (player.player ? *player.player : "aim") << " with the cup moved by " << dx << " m";
        }
    }
}

// A person never holds the tube still where nothing pours: they tip it further, so every attempt
// ends, here on a tube that arrives turned away from the cup and must be tipped a long way.
TEST(Players, EveryAttemptReachesAnOutcome) {
    fizz::test::ScratchDir dir;
    for (const std::string& name : PlayerProfile::Names())
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            AppOptions o;
            o.player = name;
            o.playerSeed = seed;
            EXPECT_GE(CaughtIn(o, kNarrowCupLevel, dir.Path(), 60), 0) << name << ", seed " << seed;
        }
}

TEST(Players, CirclingRoundAndRoundKeepsLevel1AndWouldLoseItWithoutItsTiltLimit) {
    fizz::test::ScratchDir dir;
    AppOptions circler;
    circler.autoplayStyle = AppOptions::AutoplayStyle::Circle;
    const Played limited = PlayLevel1(circler, dir.Path());
    EXPECT_EQ(limited.summary.succeeded, 1);

    // The same level with the limit taken out of its scene turns as far as the finger goes.
    const auto content = dir.Path() / "content";
    std::filesystem::copy(FIZZ_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    const auto scene = content / "scenes" / "Level1.json";
    nlohmann::json level = nlohmann::json::parse(std::ifstream(scene));
    bool removed = false;
    for (auto& object : level["objects"])
        if (object.contains("components"))
            for (auto& component : object["components"])
                if (component["type"] == "LevelControl") removed = component["fields"].erase("maxTilt") == 1;
    ASSERT_TRUE(removed) << "Level1 authors a tilt limit";
    std::ofstream(scene, std::ios::trunc) << level.dump();
    circler.contentDir = content.string();
    const Played unlimited = PlayLevel1(circler, dir.Path());
    EXPECT_EQ(unlimited.summary.failed, 1);
}

}  // namespace

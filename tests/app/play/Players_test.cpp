// The scripted players on the shipped Level1, through the game's own input: a person's profile plays
// the same attempt for the same seed, and a new player circling round and round keeps the level
// because the level stops the tube before it swings past the cup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/play/PlayerProfile.h"
#include "engine/core/Log.h"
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

// What a level sounds like, from the sounds a file run logs ("Audio: Drop at 2.717 s") against what
// the level did in each frame.
#include <optional>

#include "LevelScene.h"
#include "engine/audio/AudioModule.h"
#include "level/LevelSounds.h"
#include "support/TempFolder.h"

using namespace fizz::test;

namespace {

struct Heard {
    std::string sound;
    float at;  // seconds into the file: where the frame that asked for it starts
};

// What the level did by the end of a frame.
struct Seen {
    float end;  // of the frame, in game seconds (the same as the file's at a time scale of 1)
    int mouth, cup;
    float shake, stars;
    bool reacted, trickling;
    float flow;
};

class LevelSoundsTest : public LevelTest {
protected:
    LevelSoundsTest() {
        engine::AudioOptions audio;
        audio.output = engine::AudioOptions::Output::File;
        audio.file = scratch / "level.wav";
        runtime.Install<engine::AudioModule>(std::move(audio));
    }

    LevelSounds& Sounds() { return *level->GetComponent<LevelSounds>(); }
    void Frame() {
        Frames(1);
        const LevelSounds& s = Sounds();
        seen.push_back({engine::Time::Seconds(), mouth->Count(), cup->count, cup->ShakeAmount(),
                        level->LevelStars(), cup->hasReacted(), s.Trickling(), s.Flow()});
    }
    void FramesSeen(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool RunSeenUntil(LevelState state, float limit) {
        const float until = engine::Time::Seconds() + limit;
        while (level->_fsm.CurrentState() != state && engine::Time::Seconds() < until) Frame();
        return level->_fsm.CurrentState() == state;
    }
    std::vector<Heard> Log(const std::string& sound) {
        std::vector<Heard> heard;
        const std::string prefix = "Audio: " + sound + " at ";
        for (const auto& line : log->Lines())
            if (line.text.rfind(prefix, 0) == 0)
                heard.push_back({sound, std::stof(line.text.substr(prefix.size()))});
        return heard;
    }
    // The frame whose sounds start at `at` in the file.
    const Seen* FrameAt(float at) const {
        for (const Seen& s : seen)
            if (std::fabs(s.end - kFrame - at) < kFrame / 2) return &s;
        return nullptr;
    }
    const Seen* Before(const Seen* s) const { return s == &seen.front() ? nullptr : s - 1; }

    ScratchDir scratch;
    std::vector<Seen> seen;
};

TEST_F(LevelSoundsTest, ThePourTricklesWhilePiecesLeaveTheMouthAndEachPulseOfTheCupDrops) {
    Build({60});
    ASSERT_TRUE(RunUntil(LevelState::Active, 2));
    Frame();
    auto& input = engine::Input::Module();
    input.QueueMouseButton(0, true, OnCircle(0));
    Frame();
    for (int i = 1; i <= 40; ++i) {
        input.QueueMouseMove(OnCircle(-140.0f * static_cast<float>(i) / 40));
        Frame();
    }
    ASSERT_TRUE(RunSeenUntil(LevelState::Tapping, 10));

    // The trickle starts in the frame the first piece leaves, and follows the flow.
    const auto trickles = Log("PourTrickle");
    ASSERT_FALSE(trickles.empty());
    const Seen* start = FrameAt(trickles.front().at);
    ASSERT_NE(start, nullptr);
    EXPECT_GT(start->mouth, 0);
    EXPECT_EQ(Before(start)->mouth, 0);
    for (const Heard& t : trickles) EXPECT_GT(FrameAt(t.at)->mouth, Before(FrameAt(t.at))->mouth) << t.at;
    // Where the pour runs steadily (pieces a second alike over two fifths of a second), the flow the
    // trickle follows is the pour's.
    float fastest = 0;
    int steady = 0;
    const auto rate = [&](std::size_t to, std::size_t frames) {
        return static_cast<float>(seen[to].mouth - seen[to - frames].mouth) /
               (static_cast<float>(frames) * kFrame);
    };
    for (std::size_t i = 24; i < seen.size(); ++i) {
        const float now = rate(i, 12), before = rate(i - 12, 12);
        fastest = std::max(fastest, now);
        if (now < 20 || std::fabs(now - before) > 0.25f * now) continue;
        ++steady;
        EXPECT_NEAR(seen[i].flow, now, 0.4f * now) << "at " << seen[i].end;
        EXPECT_TRUE(seen[i].trickling) << "at " << seen[i].end;
    }
    EXPECT_GT(steady, 5);
    EXPECT_GT(fastest, 20) << "the pour poured";
    EXPECT_FALSE(seen.back().trickling) << "the closed mouth lets nothing through: the trickle has ended";
    EXPECT_EQ(LevelSounds::TrickleVolume(LevelSounds::kSilentFlow / 2), 0);
    EXPECT_LT(LevelSounds::TrickleVolume(LevelSounds::kFullFlow / 4),
              LevelSounds::TrickleVolume(LevelSounds::kFullFlow));
    EXPECT_EQ(LevelSounds::TrickleVolume(LevelSounds::kFullFlow * 3), LevelSounds::kLoudestTrickle);

    // A drop in a frame a piece landed, at most one a pulse, and none missed once a pulse is over.
    const auto drops = Log("Drop");

    ASSERT_GE(drops.size(), 3u);
    const float pulse = cup->pulseBehavior->_duration;
    std::optional<float> lastDrop;
    std::size_t next = 0;
    for (const Seen& s : seen) {
        const Seen* before = Before(&s);
        const bool landed = before && s.cup > before->cup;
        const bool dropped = next < drops.size() && FrameAt(drops[next].at) == &s;
        if (dropped) {
            EXPECT_TRUE(landed) << "a drop at " << drops[next].at << " with no piece landing";
            if (lastDrop) {
                EXPECT_GE(s.end - *lastDrop, pulse - 1e-4f);
            }
            lastDrop = s.end;
            ++next;
        } else if (landed) {
            EXPECT_TRUE(lastDrop && s.end - *lastDrop < pulse + 1e-4f)
                << "a piece landed at " << s.end << " unheard";
        }
    }
    EXPECT_EQ(next, drops.size()) << "every logged drop was in a frame seen";
    EXPECT_LT(drops.size(), static_cast<std::size_t>(seen.back().cup))
        << "the pour landed faster than a pulse";
}

TEST_F(LevelSoundsTest, StarsChimeOneAfterTheOtherAndEachTapShakesUntilTheCupFizzes) {
    BuildFreeLevel();  // three stars from the first step
    FramesSeen(30);
    const auto chimes = Log("StarChime");
    ASSERT_EQ(chimes.size(), 3u);
    const Seen* reached = FrameAt(chimes[0].at);
    ASSERT_NE(reached, nullptr);
    EXPECT_EQ(reached->stars, 3) << "in the frame the stars were reached";
    EXPECT_TRUE(Before(reached) == nullptr || Before(reached)->stars == 0);
    for (std::size_t i = 1; i < chimes.size(); ++i)
        EXPECT_NEAR(chimes[i].at - chimes[i - 1].at, LevelSounds::kChimeGap, kFrame);

    ASSERT_TRUE(RunSeenUntil(LevelState::Tapping, 4));
    for (int i = 0; i < 6; ++i) {
        engine::Input::Module().QueueMouseButton(0, true, ScreenOf(kCup));
        Frame();
        engine::Input::Module().QueueMouseButton(0, false, ScreenOf(kCup));
        FramesSeen(4);
    }
    const auto shakes = Log("TapShake");
    ASSERT_EQ(shakes.size(), 6u);
    for (const Heard& shake : shakes) {
        const Seen* at = FrameAt(shake.at);
        ASSERT_NE(at, nullptr);
        EXPECT_GT(at->shake, Before(at)->shake + 0.1f)
            << "a shake heard at " << shake.at << " where the cup shook";
    }
    for (int i = 0; i < 120 && !cup->hasReacted(); ++i) Frame();
    // The reaction is heard through its variant's effect, once.
    const auto fizz = Log("ReactionRise");
    ASSERT_EQ(fizz.size(), 1u);
    const Seen* reacted = FrameAt(fizz.front().at);
    ASSERT_NE(reacted, nullptr);
    EXPECT_TRUE(reacted->reacted);
    EXPECT_FALSE(Before(Before(reacted))->reacted) << "heard at most a frame after the cup reacted (the effect starts)";
    FramesSeen(200);
    EXPECT_TRUE(Log("WinSting").empty()) << "no game flow here: no outcome shown, no sting";
    EXPECT_EQ(Log("ReactionRise").size(), 1u);
}

}  // namespace

#include "app/Options.h"

#include <gtest/gtest.h>

namespace {

TEST(Options, ReadsEveryOptionInBothSpellings) {
    AppOptions o = ParseOptions({"--headless", "--autoplay", "--levels", "12", "--data-dir=/tmp/x", "--seed",
                                 "7", "--frames=30", "--screenshot", "out.png", "--touch", "--demo-levels",
                                 "--window", "1920x1080"});
    EXPECT_EQ(o.command, AppOptions::Command::Play);
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.touch);
    EXPECT_TRUE(o.demoLevels);
    EXPECT_EQ(o.levels, 12);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.window, std::make_pair(1920, 1080));
}

TEST(Options, TheAutoplayStyleIsAimOrSpill) {
    EXPECT_FALSE(ParseOptions({"--autoplay"}).autoplayStyle);  // the player aims
    EXPECT_EQ(ParseOptions({"--autoplay", "--autoplay-style", "spill"}).autoplayStyle,
              AppOptions::AutoplayStyle::Spill);
    EXPECT_EQ(ParseOptions({"--autoplay-style=aim", "--autoplay"}).autoplayStyle,
              AppOptions::AutoplayStyle::Aim);
}

TEST(Options, NothingGivenMeansAWindowedGame) {
    AppOptions o = ParseOptions({});
    EXPECT_EQ(o.command, AppOptions::Command::Play);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.levels);
    EXPECT_FALSE(o.dataDir);
}

TEST(Options, ValidateAndHelpAreCommands) {
    EXPECT_EQ(ParseOptions({"validate"}).command, AppOptions::Command::Validate);
    EXPECT_EQ(ParseOptions({"validate", "--content", "c"}).contentDir, "c");
    EXPECT_EQ(ParseOptions({"--headless", "--help"}).command, AppOptions::Command::Help);
    EXPECT_EQ(ParseOptions({"--headless", "--scene", "PhysicsDemo", "--frames", "300"}).scene, "PhysicsDemo");
}

struct BadLine {
    std::vector<std::string> args;
    std::string message;
};

class OptionsRejects : public testing::TestWithParam<BadLine> {};

TEST_P(OptionsRejects, WithAMessageNamingTheFault) {
    try {
        ParseOptions(GetParam().args);
        FAIL() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsRejects,
    testing::Values(BadLine{{"--fast"}, "unknown option '--fast'"},
                    BadLine{{"validate", "validate"}, "unknown option 'validate'"},
                    BadLine{{"--levels"}, "--levels needs a value"},
                    BadLine{{"--levels", "--headless"}, "--levels needs a value"},
                    BadLine{{"--levels", "abc"}, "--levels needs a whole number of at least 1, got 'abc'"},
                    BadLine{{"--levels", "0"}, "--levels needs a whole number of at least 1, got '0'"},
                    BadLine{{"--levels=3x"}, "--levels needs a whole number of at least 1, got '3x'"},
                    BadLine{{"--frames", "-2"}, "--frames needs a whole number of at least 1, got '-2'"},
                    BadLine{{"--seed", "99999999999"}, "--seed needs a whole number, got '99999999999'"},
                    BadLine{{"--headless=yes"}, "--headless takes no value, got 'yes'"},
                    BadLine{{"--data-dir="}, "--data-dir needs a folder, got ''"},
                    BadLine{{"validate", "--autoplay"}, "validate takes only --content, got '--autoplay'"},
                    BadLine{{"validate", "--seed", "3"}, "validate takes only --content, got '--seed'"},
                    BadLine{{"validate", "--content", "c", "--touch", "--demo-levels"},
                            "validate takes only --content, got '--touch'"},
                    BadLine{{"validate", "--data-dir=/tmp/x"}, "validate takes only --content, got '--data-dir'"},
                    BadLine{{"--autoplay", "--autoplay-style", "Spill"},
                            "--autoplay-style needs aim or spill, got 'Spill'"},
                    BadLine{{"--autoplay", "--autoplay-style"}, "--autoplay-style needs a value"},
                    BadLine{{"--autoplay-style=spill"}, "--autoplay-style needs --autoplay"},
                    BadLine{{"validate", "--autoplay-style=aim"},
                            "validate takes only --content, got '--autoplay-style'"},
                    BadLine{{"--scene="}, "--scene needs a scene name, got ''"},
                    BadLine{{"--window", "540"}, "--window needs WIDTHxHEIGHT in points, got '540'"},
                    BadLine{{"--window=0x960"}, "--window needs WIDTHxHEIGHT in points, got '0x960'"},
                    BadLine{{"--window=540x99999"}, "--window needs WIDTHxHEIGHT in points, got '540x99999'"},
                    BadLine{{"--scene", "A", "--levels", "2"},
                            "--scene runs one scene on its own: it has no levels to count or list"}));

TEST(Options, SoundOptions) {
    AppOptions o = ParseOptions({"--mute", "--audio-out=level.wav"});
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.audioOut, "level.wav");
    EXPECT_FALSE(ParseOptions({}).mute);
    EXPECT_FALSE(ParseOptions({}).audioOut);
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--audio-out"}, "--audio-out needs a value"},
             {{"--audio-out="}, "--audio-out needs a file name, got ''"},
             {{"--mute=no"}, "--mute takes no value, got 'no'"},
             {{"validate", "--mute"}, "validate takes only --content, got '--mute'"},
         }) {
        try {
            ParseOptions(args);
            ADD_FAILURE() << "accepted " << args.front();
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace

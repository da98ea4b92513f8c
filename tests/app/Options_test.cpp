/*
 * Pins down how ParseOptions turns a list of argument strings into an AppOptions, and how it
 * refuses a faulty list by throwing UsageError. The accepting tests parse a line and compare the
 * resulting fields, including the values left when an option is absent. Most refusing checks
 * compare the exception's whole text, so changing the wording of a message means changing its row
 * here. The tests start no Game and open no file themselves: paths such as /tmp/x are plain text
 * to them. They share no state, so they can run in any order.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

namespace {

// An option's value may be the next argument ("--levels", "12") or be joined to the name by an
// equals sign ("--data-dir=/tmp/x"); the line mixes the two to show that they can stand side by
// side.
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

TEST(Options, TheAutoplayStyleIsAimSpillOrCircleAndAPlayerProfileAims) {
    // Checks that the field is unset rather than set to Aim, so code that reads it has to supply
    // the default itself.
    EXPECT_FALSE(ParseOptions({"--autoplay"}).autoplayStyle);  // the player aims
    EXPECT_EQ(ParseOptions({"--autoplay", "--autoplay-style", "spill"}).autoplayStyle,
              AppOptions::AutoplayStyle::Spill);
    // The style stands before the --autoplay it depends on and is still accepted, so that
    // dependence can be judged only after the whole line has been read.
    EXPECT_EQ(ParseOptions({"--autoplay-style=aim", "--autoplay"}).autoplayStyle,
              AppOptions::AutoplayStyle::Aim);
    EXPECT_EQ(ParseOptions({"--autoplay", "--autoplay-style", "circle"}).autoplayStyle,
              AppOptions::AutoplayStyle::Circle);
    EXPECT_EQ(ParseOptions({"--autoplay", "--player", "casual"}).player, "casual");
}

TEST(Options, CheckLevelsTakesProfilesTheirAttemptsAndAPlot) {
    const AppOptions o =
        ParseOptions({"check-levels", "--players", "casual,skilled", "--attempts=5", "--plot", "curve.png"});
    // The names keep the order in which they were given. The extra parentheses are needed because
    // the preprocessor would split the macro's arguments at the comma inside the braces.
    EXPECT_EQ(o.players, (std::vector<std::string>{"casual", "skilled"}));
    EXPECT_EQ(o.attempts, 5);
    EXPECT_EQ(o.plot, "curve.png");
    // Without --players the list stays empty; with it and no --attempts, as in the next check, the
    // count is 20.
    EXPECT_TRUE(ParseOptions({"check-levels"}).players.empty());
    EXPECT_EQ(ParseOptions({"check-levels", "--players", "skilled"}).attempts, 20);
    EXPECT_EQ(ParseOptions({"check-levels", "--level", "Level5"}).level, "Level5");
}

TEST(Options, EditOpensALevelNamedOrTheFirst) {
    // The bare word after "edit" is taken as the level's name, and options may still follow it.
    const AppOptions named = ParseOptions({"edit", "Level5", "--window", "900x700"});
    EXPECT_EQ(named.command, AppOptions::Command::Edit);
    EXPECT_EQ(named.editLevel, "Level5");
    EXPECT_EQ(named.window, (std::pair{900, 700}));
    // Here "c" belongs to --content and is not read as a level's name, so the level falls back to
    // Level1.
    EXPECT_EQ(ParseOptions({"edit", "--content", "c"}).editLevel, "Level1");
}

TEST(Options, AGameWatchesItsContentUnlessToldNoWatch) {
    EXPECT_TRUE(ParseOptions({"--headless"}).watch);
    EXPECT_FALSE(ParseOptions({"--headless", "--no-watch"}).watch);
    // A switch refuses a joined value, even an agreeable one such as "yes". These two checks look
    // at the exception's type and not at its text.
    EXPECT_THROW(ParseOptions({"--no-watch=yes"}), UsageError);
    EXPECT_THROW(ParseOptions({"check-levels", "--no-watch"}), UsageError);  // the checker never watches
}

TEST(Options, NothingGivenMeansAWindowedGame) {
    AppOptions o = ParseOptions({});
    EXPECT_EQ(o.command, AppOptions::Command::Play);
    EXPECT_FALSE(o.headless);
    // Both are left unset, so a reader can tell an option that was not given from one that was.
    EXPECT_FALSE(o.levels);
    EXPECT_FALSE(o.dataDir);
}

TEST(Options, ValidateAndHelpAreCommands) {
    EXPECT_EQ(ParseOptions({"validate"}).command, AppOptions::Command::Validate);
    EXPECT_EQ(ParseOptions({"validate", "--content", "c"}).contentDir, "c");
    // --help decides the command although another option comes before it.
    EXPECT_EQ(ParseOptions({"--headless", "--help"}).command, AppOptions::Command::Help);
    EXPECT_EQ(ParseOptions({"--headless", "--scene", "PhysicsDemo", "--frames", "300"}).scene, "PhysicsDemo");
    EXPECT_TRUE(ParseOptions({"validate", "--fix"}).fix);
    const AppOptions check = ParseOptions({"check-levels", "-j", "3", "--json=out.json", "--seed", "7", "--content", "c"});
    EXPECT_EQ(check.command, AppOptions::Command::CheckLevels);
    EXPECT_EQ(check.jobs, 3);
    EXPECT_EQ(check.json, "out.json");
    EXPECT_EQ(check.seed, 7u);
    EXPECT_EQ(check.contentDir, "c");
    EXPECT_EQ(ParseOptions({"check-levels"}).jobs, 1);
}

// One refused command line and the exact message that must come with it.
struct BadLine {
    std::vector<std::string> args;
    std::string message;
};

// Empty because the rows need no set-up; each BadLine given to the suite below runs as a test of
// its own and is reached through GetParam().
class OptionsRejects : public testing::TestWithParam<BadLine> {};

TEST_P(OptionsRejects, WithAMessageNamingTheFault) {
    try {
        // Must throw. Were the line accepted, FAIL() would record that and leave the test; an
        // exception of another type passes this catch by and is reported by GoogleTest as a
        // failure too.
        ParseOptions(GetParam().args);
        FAIL() << "accepted";
    } catch (const UsageError& e) {
        // Compares the whole message, so an error raised for some other fault in the same line
        // does not pass.
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// Rows that look alike differ in what they probe. After --levels, "--headless" counts as a missing
// value, yet after --frames "-2" is taken as the value and fails the range. "3x" is refused
// although it starts with a number, 99999999999 does not fit 32 bits, and "casual," yields an
// empty second name. -j followed by --jobs counts as one option given twice, under the later
// spelling. GoogleTest numbers the cases by their place, so a row put in the middle renumbers
// those after it.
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
                    BadLine{{"validate", "--autoplay"}, "validate takes only --content and --fix, got '--autoplay'"},
                    BadLine{{"validate", "--seed", "3"}, "validate takes only --content and --fix, got '--seed'"},
                    BadLine{{"validate", "--content", "c", "--touch", "--demo-levels"},
                            "validate takes only --content and --fix, got '--touch'"},
                    BadLine{{"validate", "--data-dir=/tmp/x"}, "validate takes only --content and --fix, got '--data-dir'"},
                    BadLine{{"--autoplay", "--autoplay-style", "Spill"},
                            "--autoplay-style needs aim, spill or circle, got 'Spill'"},
                    BadLine{{"--autoplay", "--player", "pro"}, "--player needs casual or skilled, got 'pro'"},
                    BadLine{{"--player", "casual"}, "--player needs --autoplay"},
                    BadLine{{"--autoplay", "--player", "casual", "--autoplay-style", "spill"},
                            "--player pours toward the cup: it takes no --autoplay-style but aim"},
                    BadLine{{"check-levels", "--players", "casual,expert"},
                            "--players needs profile names from casual or skilled, separated by commas; got "
                            "'expert' in 'casual,expert'"},
                    BadLine{{"check-levels", "--players", "casual,"},
                            "--players needs profile names from casual or skilled, separated by commas; got "
                            "'' in 'casual,'"},
                    BadLine{{"check-levels", "--players", "skilled,skilled"},
                            "--players names 'skilled' twice in 'skilled,skilled'"},
                    BadLine{{"check-levels", "--players", "casual", "--attempts", "0"},
                            "--attempts needs a whole number of at least 1, got '0'"},
                    BadLine{{"check-levels", "--attempts", "5"}, "--attempts needs --players"},
                    BadLine{{"check-levels", "--plot", "c.png"}, "--plot needs --players"},
                    BadLine{{"--autoplay", "--plot", "c.png"}, "--plot belongs to check-levels"},
                    BadLine{{"--autoplay", "--autoplay-style"}, "--autoplay-style needs a value"},
                    BadLine{{"--autoplay-style=spill"}, "--autoplay-style needs --autoplay"},
                    BadLine{{"validate", "--autoplay-style=aim"},
                            "validate takes only --content and --fix, got '--autoplay-style'"},
                    BadLine{{"--scene="}, "--scene needs a scene name, got ''"},
                    BadLine{{"--fix"}, "--fix belongs to validate"},
                    BadLine{{"check-levels", "--fix"}, "--fix belongs to validate"},
                    BadLine{{"validate", "-j", "2"}, "-j belongs to check-levels"},
                    BadLine{{"--headless", "--json", "x"}, "--json belongs to check-levels"},
                    BadLine{{"check-levels", "-j", "0"}, "-j needs a whole number of at least 1, got '0'"},
                    BadLine{{"check-levels", "--json="}, "--json needs a file name, got ''"},
                    BadLine{{"check-levels", "--autoplay"},
                            "check-levels takes only -j, --json, --players, --attempts, --plot, --level, --seed and "
                            "--content, got '--autoplay'"},
                    BadLine{{"edit", "Level5", "--autoplay"},
                            "edit takes only a level's name, --content, --window and --data-dir, got '--autoplay'"},
                    BadLine{{"edit", "--level", "Level5"}, "--level belongs to check-levels"},
                    BadLine{{"--window", "540"}, "--window needs WIDTHxHEIGHT in points, got '540'"},
                    BadLine{{"--window=0x960"}, "--window needs WIDTHxHEIGHT in points, got '0x960'"},
                    BadLine{{"--window=540x99999"}, "--window needs WIDTHxHEIGHT in points, got '540x99999'"},
                    BadLine{{"--paced"}, "--paced needs --headless: a window's frames are always paced"},
                    BadLine{{"--headless", "--paced=1"}, "--paced takes no value, got '1'"},
                    BadLine{{"--scene", "A", "--levels", "2"},
                            "--scene runs one scene on its own: it has no levels to count or list"},
                    // Given twice, the first value was not silently dropped for the last.
                    BadLine{{"--frames", "3", "--frames=9"}, "--frames is given twice; give it once"},
                    BadLine{{"--data-dir", "a", "--headless", "--data-dir", "b"}, "--data-dir is given twice; give it once"},
                    BadLine{{"--replay", "a", "--replay", "b"}, "--replay is given twice; give it once"},
                    BadLine{{"check-levels", "-j", "2", "--jobs", "3"}, "--jobs is given twice; give it once"},
                    BadLine{{"check-levels", "--players", "casual", "--attempts", "5", "--players=skilled"},
                            "--players is given twice; give it once"},
                    BadLine{{"--autoplay", "--autoplay-style", "aim", "--autoplay-style", "spill"},
                            "--autoplay-style is given twice; give it once"}));

TEST(Options, SoundOptions) {
    AppOptions o = ParseOptions({"--mute", "--audio-out=level.wav"});
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.audioOut, "level.wav");
    EXPECT_FALSE(ParseOptions({}).mute);
    EXPECT_FALSE(ParseOptions({}).audioOut);
    // These rows are looped over inside one test instead of being cases of OptionsRejects, so a
    // failing row has no test name of its own. The vector is a temporary, but the range-based for
    // keeps it alive for the whole loop.
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--audio-out"}, "--audio-out needs a value"},
             {{"--audio-out="}, "--audio-out needs a file name, got ''"},
             {{"--mute=no"}, "--mute takes no value, got 'no'"},
             {{"validate", "--mute"}, "validate takes only --content and --fix, got '--mute'"},
         }) {
        try {
            ParseOptions(args);
            // Records the failure without leaving the test, so the remaining rows still run; the
            // first argument helps to tell which row it was.
            ADD_FAILURE() << "accepted " << args.front();
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(Options, RecordAndReplay) {
    // Recording goes together with autoplay and a chosen seed, two options that a replay refuses
    // further down.
    AppOptions rec = ParseOptions({"--headless", "--autoplay", "--record", "r.fizzrec", "--seed", "3"});
    EXPECT_EQ(rec.record, "r.fizzrec");
    // A replay still accepts options that leave the recorded session as it is: where to stop, a
    // screenshot and the content folder.
    AppOptions rep = ParseOptions(
        {"--replay=r.fizzrec", "--until-frame", "40", "--screenshot", "x.png", "--content", "c"});
    EXPECT_EQ(rep.replay, "r.fizzrec");
    EXPECT_EQ(rep.untilFrame, 40);
    // The recording brings its own input, seed, levels and save: what would change them is refused.
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--record="}, "--record needs a file name, got ''"},
             {{"--replay"}, "--replay needs a value"},
             {{"--until-frame", "5"}, "--until-frame needs --replay"},
             {{"--replay", "r", "--until-frame", "0"},
              "--until-frame needs a whole number of at least 1, got '0'"},
             {{"--replay", "r", "--autoplay"},
              "--replay plays the recorded session as it was: --autoplay cannot change it"},
             {{"--seed", "1", "--replay", "r"},
              "--replay plays the recorded session as it was: --seed cannot change it"},
             {{"--replay", "r", "--record", "s"},
              "--replay plays the recorded session as it was: --record cannot change it"},
             {{"--replay", "r", "--data-dir", "d"},
              "--replay plays the recorded session as it was: --data-dir cannot change it"},
             {{"--replay", "r", "--frames", "9"},
              "--replay plays the recorded session as it was: --frames cannot change it (--until-frame N "
              "stops it at "
              "frame N)"},
             {{"validate", "--replay", "r"}, "validate takes only --content and --fix, got '--replay'"},
         }) {
        // The conflict is found in either order: --seed stands before --replay in its row and
        // --autoplay after it. For --frames the message also points to --until-frame, which can
        // end a replay early.
        try {
            ParseOptions(args);
            ADD_FAILURE() << "accepted " << args.front();
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace

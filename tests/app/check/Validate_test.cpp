// `fizz validate` over the shipped content and over a folder with one fault of each kind the app checks.
#include "app/check/Validate.h"

#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "engine/core/ContentService.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "support/Modules.h"
#include "support/TempFolder.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs the validate command in-process over shipped, faulty and purpose-built content folders and
// checks its exit code, its two output streams and, with fix on, the files it leaves behind.
// Faults are made in scratch folders, so the shipped content is only read. Some tests go on to
// load or stat the same content through the engine, to show that the game refuses what the command
// refuses.
struct Outcome {
    int exitCode;
    std::string out, err;
};

// With fix off the command only reports; with it on it may rewrite scene files in the given
// folder, so tests pass true only for folders of their own.
Outcome Validate(const std::optional<std::string>& contentDir, bool fix = false) {
    AppOptions options;
    options.command = AppOptions::Command::Validate;
    options.contentDir = contentDir;
    options.fix = fix;
    engine::ScopedLogCapture quiet;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = RunValidate(options);
    // Fetching the text also ends the capture, and a stream still captured would make the next
    // call of this helper abort.
    std::string out = testing::internal::GetCapturedStdout();
    return {code, out, testing::internal::GetCapturedStderr()};
}

TEST(Validate, TheShippedContentIsSound) {
    const Outcome o = Validate(std::nullopt);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("is sound"), std::string::npos) << o.out;
    EXPECT_EQ(o.err, "");
}

TEST(Validate, EachFaultIsNamedWithItsFileAndFieldAndFailsTheRun) {
    const Outcome o = Validate(std::string(FIZZ_TEST_DATA_DIR) + "/app/faulty-content");
    EXPECT_EQ(o.exitCode, 1);
    for (const char* expected : {
             "scenes/Level.json: object 'Driver', component 'LevelController'",
             "levels/demo.json: levelScenes[1]: no scene file scenes/Gone.json",
             "levels/demo.json: loopBackIndex: 2 is outside the list",
             "animations/Fade.controller.json: transitions[0].to: no state named \"Shwon\"",
             "scenes/Main.json: missing: the game starts with the main scene",
             "sounds/Broken.wav: the sound file ",
         })
        EXPECT_NE(o.err.find(expected), std::string::npos) << expected << "\n" << o.err;
}

// Names of content in fields are checked when the file loads, so the game refuses what validate
// refuses, with the same words.
TEST(Validate, NamesOfControllersShadersAndSpritesAreCheckedAsTheGameChecksThem) {
    const std::string root = std::string(FIZZ_TEST_DATA_DIR) + "/app/faulty-content";
    const Outcome o = Validate(root);
    // The first five lines are used twice, here and for the scene load below, so their order
    // matters: the summary line belongs to the command alone and has to stay last. In the shader
    // name the doubled backslash stands for the visible characters \x00, so the message prints a
    // zero byte in escaped form.
    const char* expected[] = {
        "scenes/Names.json: object 'Animated', component 'AnimationController', field 'controller': "
        "animations/Covr.controller.json: file not found in",
        "scenes/Names.json: object 'Picture', component 'SpriteRenderer', field 'sprite': sprites/Nope.png: file "
        "not found in",
        "assets/Misspelt.json: asset 'Material', field 'shader': shaders/Sprit.glsl: file not found in",
        "assets/Nul.json: asset 'Material', field 'shader': \"Sprite\\x00/../../x\" is not a shader name",
        "scenes/Names.json: object 'Icon', component 'Image', field 'sprite': sprites/Gone.png: file not found in",
        "fizz validate: 13 errors in",
    };
    for (const char* line : expected) EXPECT_NE(o.err.find(line), std::string::npos) << line << "\n" << o.err;

    RegisterAllTypes();
    {
        // Made before the runtime and so destroyed after it, which lets it hold everything logged
        // while the runtime lives.
        engine::ScopedLogCapture log;
        fizz::test::HeadlessRuntime rt(root);
        // A single bad name is enough for the scene not to load at all; it does not come up with
        // parts left out.
        EXPECT_EQ(engine::SceneManager::LoadSceneNow("Names"), nullptr);
        // Stops before the sixth entry, the command's own summary.
        for (std::size_t i = 0; i < 5; ++i) {
            const std::string line = expected[i];
            // Cuts a closing " in", so the words that follow it may differ between the command and
            // the game. The search starts four characters from the end: in "file not found in" it
            // finds the last word, while for a line ending in "name" it finds nothing and substr
            // keeps the whole line. An " in" further forward is never cut.
            EXPECT_TRUE(log->AnyContaining(line.substr(0, line.find(" in", line.size() - 4)), engine::LogLevel::Error))
                << line;
        }
    }
}

// A jar of three liquid groups: one painted from its table, one painted by hand in a colour its
// table lacks, one whose table is empty. Returns the scene's path.
std::filesystem::path WriteJarOfThreeGroups(fizz::test::ScratchDir& content) {
    content.Write("project.json", R"({"tags": ["Untagged", "MainCamera", "Liquid", "DarkLiquid"], "layers": ["Default"]})");
    // A missing main scene is an error of its own, so an empty one keeps that out of the results.
    content.Write("scenes/Main.json", R"({"objects": []})");
    content.Write("assets/Colors/Two.json", R"({"type": "ColorTable", "fields": {"_colors": ["#FF0000", "#0000FF"]}})");
    // The empty table is a fault in itself and cannot be repaired by painting, so this folder
    // still has an error after a fix.
    content.Write("assets/Colors/Empty.json", R"({"type": "ColorTable", "fields": {"_colors": []}})");
    // Builds a group's JSON from text: three pieces of one colour under an object whose
    // LiquidBehavior names the table. The comma goes before every piece but the first.
    auto group = [](const char* name, const char* table, const char* colour) {
        std::string pieces;
        for (int i = 0; i < 3; ++i)
            pieces += std::string(i ? ", " : "") + R"({"name": "P)" + std::to_string(i) +
                      R"(", "components": [{"type": "SpriteRenderer", "fields": {"color": ")" + colour + R"("}}]})";
        return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "LiquidBehavior", "fields": )" +
               R"({"_colorTable": "assets/Colors/)" + table + R"(.json"}}], "children": [)" + pieces + "]}";
    };
    // Odd comes last on purpose: the checks after the fix find each group's part of the file by
    // the order of the names.
    return content.Write("scenes/Jar.json", R"({"objects": [{"name": "Jar", "children": [)" +
                                                            group("Red", "Two", "#FF0000") + ", " +
                                                            group("Grey", "Two", "#808080") + ", " +
                                                            group("Odd", "Empty", "#808080") + "]}]}");
}

// Gives the whole file as text, so tests can compare a scene before and after a run.
std::string TextOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Validate, LiquidGroupsNotPaintedFromTheirTablesAreNamedAndFixPaintsThemInTheFile) {
    fizz::test::ScratchDir content;
    const auto scene = WriteJarOfThreeGroups(content);
    // Reads the file again on each call; a stored string would hide what the fix wrote.
    auto text = [&] { return TextOf(scene); };


    // The first run has no fix, so it must name the groups and leave the file alone.
    Outcome o = Validate(content.Path().string());
    EXPECT_EQ(o.exitCode, 1);
    for (const char* line : {
             "assets/Colors/Empty.json: asset 'ColorTable': ColorTable assets/Colors/Empty.json: _colors is empty",
             "scenes/Jar.json: object 'Jar/Grey', component 'LiquidBehavior': LiquidBehavior on 'Grey': its pieces "
             "were not painted from assets/Colors/Two.json",
             "scenes/Jar.json: object 'Jar/Odd', component 'LiquidBehavior': LiquidBehavior on 'Odd': its colour "
             "table assets/Colors/Empty.json has no colours",
         })
        EXPECT_NE(o.err.find(line), std::string::npos) << line << "\n" << o.err;
    // The quotes keep this to the object's name, so other uses of the word do not count.
    EXPECT_EQ(o.err.find("'Red'"), std::string::npos) << "painted from its table already";
    const std::string before = text();

    // Either colour of the table is accepted, because the test does not settle which one the fix
    // picks.
    o = Validate(content.Path().string(), true);
    EXPECT_TRUE(o.out.find("scenes/Jar.json: 'Jar/Grey' painted #FF0000 from assets/Colors/Two.json") !=
                    std::string::npos ||
                o.out.find("scenes/Jar.json: 'Jar/Grey' painted #0000FF from assets/Colors/Two.json") !=
                    std::string::npos)
        << o.out;
    EXPECT_EQ(o.err.find("'Grey'"), std::string::npos) << "painted, the file is sound for it\n" << o.err;
    EXPECT_NE(o.err.find("its colour table assets/Colors/Empty.json has no colours"), std::string::npos)
        << "what cannot be painted stays an error";
    const std::string after = text();
    // The groups stand in the order Red, Grey, Odd. If the first grey value comes after Odd's
    // name, none is left in the group called Grey.
    EXPECT_GT(after.find("#808080"), after.find("\"Odd\"")) << "only the group with the empty table kept grey";
    const std::size_t grey = after.find("\"Grey\"");
    ASSERT_NE(grey, std::string::npos);
    const std::size_t odd = after.find("\"Odd\"");
    // Only the text from Grey's name to Odd's is searched, since the Red group ahead of it has
    // #FF0000 in any case.
    const std::string greyPart = after.substr(grey, odd - grey);
    const bool red = greyPart.find("#FF0000") != std::string::npos, blue = greyPart.find("#0000FF") != std::string::npos;
    // Exactly one of the two: pieces of both colours would make both true, and unpainted ones
    // would make both false.
    EXPECT_TRUE(red != blue) << greyPart;

    // Fixed once, a second run has nothing to paint and leaves the file as it is.
    o = Validate(content.Path().string(), true);
    // A group painted from its table counts as sound, so the fix must not choose a colour for it
    // again.
    EXPECT_EQ(o.out.find("painted"), std::string::npos) << o.out;
    EXPECT_EQ(text(), after);
    EXPECT_NE(before, after);
}

// A disk that cannot take the painted scene (here: a file size limit at the size of the unpainted,
// unindented file, which the painted one outgrows): the group is
// told as not painted, the run fails, and the scene stays byte for byte what it was, no piece left.
TEST(Validate, AFixWhoseWriteFailsSaysSoAndLeavesTheSceneAsItWas) {
    fizz::test::ScratchDir content;
    const auto scene = WriteJarOfThreeGroups(content);
    const std::string before = TextOf(scene);
    Outcome o;
    {
        // The old limit is kept because the new one applies to the whole process, including the
        // temporary files gtest captures output in.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past it fails instead
        // Only the soft limit is lowered. The hard one stays, since an unprivileged process could
        // not raise it again afterwards.
        const rlimit small{before.size(), old.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        o = Validate(content.Path().string(), true);
        // The limit goes back first and the handler second. The other way round, a write past the
        // limit in between would raise SIGXFSZ with its default action, which ends the process.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("scenes/Jar.json: cannot write "), std::string::npos) << o.err;
    EXPECT_EQ(o.out.find("painted"), std::string::npos) << "nothing is told painted that the file lacks\n" << o.out;
    // Compares the full text, so a scene cut short at the limit would be seen.
    EXPECT_EQ(TextOf(scene), before);
    // Counts the entries of the scenes folder, so a temporary file left beside the scene fails the
    // test even if the scene itself is intact.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scene.parent_path()),
                            std::filesystem::directory_iterator()),
              2)
        << "Main.json and Jar.json, no fragment";

    o = Validate(content.Path().string(), true);  // with room again, the same fix goes through
    EXPECT_NE(o.out.find("scenes/Jar.json: 'Jar/Grey' painted #"), std::string::npos) << o.out << o.err;
    // The folder was not harmed by the failed attempt: the same call now changes the file.
    EXPECT_NE(TextOf(scene), before);
}

TEST(Validate, AMissingFolderIsAnError) {
    const Outcome o = Validate(std::string("/nonexistent/fizz-content"));
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("/nonexistent/fizz-content does not exist"), std::string::npos) << o.err;
}

// A copy of the shipped content to break one file of.
std::filesystem::path CopyOfTheContent(const fizz::test::ScratchDir& dir) {
    // Each caller gets its own copy inside its scratch folder and may damage it freely.
    const auto root = dir / "content";
    std::filesystem::copy(FIZZ_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    return root;
}

TEST(Validate, DeepNestingInAnyFileItReadsIsAnErrorNotACrash) {
    // As many closing brackets as opening ones, so the text is well-formed JSON and its depth is
    // the only thing to object to. A parser that recursed once for each level could run out of
    // stack on it.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // A scene, an asset, the descriptions and the level list: different kinds of file, which need
    // not be read by the same checker, so each is tried on its own.
    for (const char* file : {"scenes/Level1.json", "assets/Balance/Level1.json", "levels/descriptions.json",
                             "levels/main.json"}) {
        SCOPED_TRACE(file);
        fizz::test::ScratchDir dir;
        const auto root = CopyOfTheContent(dir);
        // The stream is a temporary and closes here, before the command opens the file.
        std::ofstream(root / file, std::ios::trunc) << deep;
        const Outcome o = Validate(root.string());
        EXPECT_EQ(o.exitCode, 1);
        // Named on the line of the file it is in, in whichever checker's words.
        const auto line = o.err.find(std::string(file) + ": ");
        // Has to stop the test, because substr below throws when the position is past the end of
        // the text.
        ASSERT_NE(line, std::string::npos) << o.err;
        // Looks no further than the end of that line, so the depth message cannot be borrowed from
        // another file's error.
        EXPECT_NE(o.err.substr(line, o.err.find('\n', line) - line).find("nested deeper than 256 levels"),
                  std::string::npos)
            << o.err;
    }
}

TEST(Validate, ALinkOutOfTheContentFolderIsNotFollowed) {
    fizz::test::ScratchDir dir;
    const auto root = CopyOfTheContent(dir);
    // Following this link would walk the whole file system, so the test also shows that the
    // command stops at the link itself.
    std::filesystem::create_directory_symlink("/", root / "scenes" / "everything");
    // The link may be made before its target, which is written on the next line.
    std::filesystem::create_symlink(dir / "elsewhere.json", root / "assets" / "Elsewhere.json");
    // A valid colour table, so the place it lies in is the only fault to report.
    std::ofstream(dir / "elsewhere.json") << R"({"type": "ColorTable", "fields": {"_colors": ["#FF0000"]}})";
    const Outcome o = Validate(root.string());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("scenes/everything: a link leads out of the content folder, to /; the game reads "
                         "nothing outside it"),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("assets/Elsewhere.json: a link leads out of the content folder"), std::string::npos) << o.err;
    // The game's reads keep to the same rule.
    engine::ContentService content(root);
    std::string why;
    // The link counts as unreachable even though its target exists and could be read.
    EXPECT_EQ(content.Stat("assets/Elsewhere.json", &why), engine::ContentService::FileState::Unreachable);
    EXPECT_EQ(why, "a link leads out of the content folder, to " + (dir / "elsewhere.json").string());
}

TEST(Validate, SpecialFilesAndAFileForAFolderAreErrorsNotWaits) {
    fizz::test::ScratchDir dir;
    const auto root = CopyOfTheContent(dir);
    for (const char* file : {"levels/main.json", "assets/Balance/Level2.json"}) {
        // The regular file has to go first, since mkfifo fails on a path that exists.
        std::filesystem::remove(root / file);
        // Opening a FIFO to read waits until someone opens it to write, and nobody does here. A
        // command that opened before looking at the kind of file would hang instead of failing.
        ASSERT_EQ(::mkfifo((root / file).c_str(), 0600), 0);
    }
    const Outcome o = Validate(root.string());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("levels/main.json: is a FIFO, not a file"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("assets/Balance/Level2.json: is a FIFO, not a file"), std::string::npos) << o.err;

    // The path exists but is a file, which gets its own message, apart from that of a missing
    // folder.
    const Outcome file = Validate((root / "project.json").string());
    EXPECT_EQ(file.exitCode, 1);
    EXPECT_NE(file.err.find("project.json is not a folder"), std::string::npos) << file.err;
}

// Physics settings that are well formed but let the pieces fall through the tube: no piece ever
// leaves by the mouth, so no level could end.
TEST(Validate, PiecesThatFallThroughTheTubeAreAnError) {
    fizz::test::ScratchDir dir;
    const auto root = CopyOfTheContent(dir);
    std::ifstream in(root / "project.json");
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function and not a string.
    std::string project((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string rule = R"("collisions": { "UI": [] })";
    // The rule is matched as text, spacing included, so reformatting project.json fails here with
    // the file shown, before replace could throw on a position not found.
    ASSERT_NE(project.find(rule), std::string::npos) << project;
    // An empty list means the layer collides with nothing, so the pieces pass through the walls
    // while the file stays valid JSON.
    project.replace(project.find(rule), rule.size(), R"("collisions": { "UI": [], "Liquid": [] })");
    std::ofstream(root / "project.json", std::ios::trunc) << project;
    const Outcome o = Validate(root.string());
    EXPECT_EQ(o.exitCode, 1);
    // The fault lies in project.json but is reported on the tube, the object that no longer works
    // because of it.
    EXPECT_NE(o.err.find("scenes/Level1.json: object 'Tube', component 'TubeBehavior': TubeBehavior on 'Tube': its "
                         "liquid pieces (layer 'Liquid') collide with none of its walls"),
              std::string::npos)
        << o.err;
}

}  // namespace

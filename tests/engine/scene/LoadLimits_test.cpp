// Content that is sound file by file but unbounded together: chains of files, templates that
// multiply, paths the file system cannot answer. Each is refused with one clear error.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/scene/Content.h"
#include "engine/scene/ContentValidator.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTestTypes.h"
#include "support/Modules.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

// Text of template number i in a chain of count files. Chain("T", 0, 2) gives an object T0 whose
// child is templates/T1.json; Chain("T", 1, 2) gives T1 alone, because 1 + 1 < 2 is false and the
// last file must not refer to one that isn't written.
std::string Chain(const char* prefix, int i, int count) {
    const std::string next = "templates/" + std::string(prefix) + std::to_string(i + 1) + ".json";
    std::string root = R"({ "root": { "name": ")" + std::string(prefix) + std::to_string(i) + "\"";
    if (i + 1 < count) root += R"(, "children": [{ "template": ")" + next + "\" }]";
    return root + " } }";
}

struct Layout {
    const char* name;
    std::function<void(const fizz::test::ScratchDir&)> write;  // writes scenes/Top.json and what it uses
    std::vector<std::string> errors;                          // exactly these, in order
};

// SetUp writes the project file and the layout's files before the test body starts a runtime on
// the folder. As a member, dir outlives that runtime.
class LoadLimitsTest : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        fizz::test::RegisterSceneTestTypes();
        dir.Write("project.json", R"({ "tags": ["Untagged"], "layers": ["Default"] })");
        GetParam().write(dir);
    }
    fizz::test::ScratchDir dir;
};

TEST_P(LoadLimitsTest, RefusedWithOneClearErrorAndNothingCreated) {
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt(dir.Path());
    const std::size_t scenes = rt.Scenes().size();
    EXPECT_EQ(SceneManager::LoadSceneNow("Top"), nullptr);
    EXPECT_EQ(rt.Scenes().size(), scenes);
    std::vector<std::string> errors;
    // The summary line that starts with the scene's name is left out. Every other error line must
    // match the layout's list exactly, so an extra, missing or reordered one fails.
    for (const auto& line : log->Lines())
        if (line.level == LogLevel::Error && line.text.rfind("Scene 'Top' couldn't", 0) != 0)
            errors.push_back(line.text);
    EXPECT_EQ(errors, GetParam().errors);
}

const Layout kLayouts[] = {
    {"TemplateChain",
     [](const fizz::test::ScratchDir& d) {
         // Top.json is itself the first file of the chain: with T0 to T31 that makes 33, one more
         // than the limit of 32. So the message ends at T31, although the files go on to T39.
         d.Write("scenes/Top.json", R"({ "objects": [{ "template": "templates/T0.json" }] })");
         for (int i = 0; i < 40; ++i) d.Write("templates/T" + std::to_string(i) + ".json", Chain("T", i, 40));
     },
     {"scenes/Top.json: files refer to one another more than 32 deep (scenes/Top.json -> templates/T0.json "
      "-> templates/T1.json -> ... -> templates/T29.json -> templates/T30.json -> templates/T31.json)"}},
    {"AssetChain",
     [](const fizz::test::ScratchDir& d) {
         d.Write("scenes/Top.json",
                 R"({ "objects": [{ "name": "A", "components": [{ "type": "TestProbe", "fields": { "tuning": "assets/A0.json" } }] }] })");
         // The same depth, reached through the asset field 'fallback'. A39 names assets/A40.json,
         // which isn't written; no error is expected for it, because the load is refused at A31.
         for (int i = 0; i < 40; ++i)
             d.Write("assets/A" + std::to_string(i) + ".json",
                     R"({ "type": "TestTuning", "fields": { "fallback": "assets/A)" + std::to_string(i + 1) + ".json\" } }");
     },
     {"scenes/Top.json: files refer to one another more than 32 deep (scenes/Top.json -> assets/A0.json -> "
      "assets/A1.json -> ... -> assets/A29.json -> assets/A30.json -> assets/A31.json)"}},
    {"TemplatesThatMultiply",  // each holds two of the next: 2^24 objects from 24 small files
     [](const fizz::test::ScratchDir& d) {
         d.Write("scenes/Top.json", R"({ "objects": [{ "template": "templates/D0.json" }] })");
         // D23 has no children and makes 1 object; each file before it makes 1 plus twice the
         // next, so file number i makes 2^(24-i) - 1. D8 makes 65535 and fits, D7 makes 131071 and
         // passes 100000, which is why the first error names D7.
         for (int i = 0; i < 24; ++i) {
             const std::string next = R"({ "template": "templates/D)" + std::to_string(i + 1) + ".json\" }";
             d.Write("templates/D" + std::to_string(i) + ".json",
                     R"({ "root": { "name": "D", "children": [)" + (i < 23 ? next + ", " + next : "") + "] } }");
         }
     },
     [] {
         // The first template past the limit says why; each of the two instances above it is faulty.
         std::vector<std::string> errors{"templates/D7.json: would create more than 100000 objects (templates "
                                         "inside templates); one load may create at most that many"};
         // From D6 out to D0 with two errors per file, 14 lines in all. The instances have no name
         // of their own, so the messages use the template's path in its place.
         for (int i = 6; i >= 0; --i)
             for (int twice = 0; twice < 2; ++twice)
                 errors.push_back("templates/D" + std::to_string(i) + ".json: object 'D/templates/D" +
                                  std::to_string(i + 1) + ".json', field 'template': the template 'templates/D" +
                                  std::to_string(i + 1) + ".json' is faulty");
         errors.push_back(
             "scenes/Top.json: object 'templates/D0.json', field 'template': the template 'templates/D0.json' is faulty");
         return errors;
     }()},
    {"AssetBehindALinkLoop",
     [](const fizz::test::ScratchDir& d) {
         d.Write("scenes/Top.json",
                 R"({ "objects": [{ "name": "A", "components": [{ "type": "TestProbe", "fields": { "tuning": "assets/Loop.json" } }] }] })");
         std::filesystem::create_directories(d / "assets");
         // The relative target is resolved in the link's own folder, so the link points at itself
         // and opening it gives the system's loop error, not a missing file.
         std::filesystem::create_symlink("Loop.json", d / "assets/Loop.json");
     },
     {"scenes/Top.json: object 'A', component 'TestProbe', field 'tuning': the asset file 'assets/Loop.json' "
      "cannot be read (Too many levels of symbolic links)"}},
    {"TemplateNameTooLong",
     [](const fizz::test::ScratchDir& d) {
         d.Write("scenes/Top.json",
                 R"({ "objects": [{ "template": "templates/)" + std::string(300, 'x') + R"(.json" }] })");
         // The folder has to exist, or the lookup would stop at the missing directory before it
         // reached the name. With its 300 characters and the extension, that name is over the 255
         // bytes common Linux file systems allow.
         std::filesystem::create_directories(d / "templates");
     },
     {"scenes/Top.json: object 'templates/" + std::string(300, 'x') + ".json', field 'template': the template file 'templates/" +
      std::string(300, 'x') + ".json' cannot be read (File name too long)"}},
};

INSTANTIATE_TEST_SUITE_P(Layouts, LoadLimitsTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadLimits, AScenePathTheSystemCannotAnswerIsAnErrorNotACrash) {
    fizz::test::ScratchDir dir;
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_symlink("Loop.json", dir / "scenes/Loop.json");
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt(dir.Path());
    EXPECT_FALSE(SceneManager::SceneExists("Loop"));
    // The refusal comes from the call itself, so the log can be read without stepping a frame.
    EXPECT_FALSE(SceneManager::LoadSceneAdditive("Loop"));
    EXPECT_TRUE(log->Contains("Scene 'Loop' couldn't be loaded: scenes/Loop.json in " + dir.Path().string() +
                                  " cannot be read (Too many levels of symbolic links)",
                              LogLevel::Error));
    EXPECT_FALSE(SceneManager::SceneExists(std::string(300, 'x')));
}

// The validator shares one check of each file among all its loads: a long chain costs each file
// a bounded check, and exactly the files that start too long a chain are reported.
TEST(LoadLimits, TheValidatorReportsEachTemplateThatStartsTooLongAChain) {
    fizz::test::RegisterSceneTestTypes();
    fizz::test::ScratchDir dir;
    dir.Write("project.json", R"({ "tags": ["Untagged"], "layers": ["Default"] })");
    const int count = 200;
    for (int i = 0; i < count; ++i) dir.Write("templates/T" + std::to_string(i) + ".json", Chain("T", i, count));
    std::ostringstream errors;
    const int reported = ValidateContent(dir.Path(), errors);
    // T167 to T199 is a chain of 33 files and T168 to T199 one of 32, so T0 to T167 are reported,
    // once each: 200 - 32 = 168. The printed report is cut to 2000 characters to keep a failure
    // readable.
    EXPECT_EQ(reported, count - 32) << errors.str().substr(0, 2000);
    EXPECT_NE(errors.str().find("templates/T0.json: files refer to one another more than 32 deep"), std::string::npos);
    // The colon matters: T168 can also appear inside the chain listed for an earlier template, but
    // there an arrow or a bracket follows the path.
    EXPECT_EQ(errors.str().find("templates/T168.json:"), std::string::npos) << "T168 starts a chain of 32";
}

}  // namespace

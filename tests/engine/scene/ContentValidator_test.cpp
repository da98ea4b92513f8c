/*
 * Runs ValidateContent over a sound and a faulty content folder and checks both of its results,
 * the returned error count and the text written to the stream. The fixture registers the scene
 * test types and a callback for the animations folder, so faults found by a registered callback
 * are checked along with the validator's own. The last test validates while a runtime is live and
 * checks that the content root, the loaded asset and the current runtime are the same afterwards.
 */
#include "engine/scene/ContentValidator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/scene/Content.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneTestTypes.h"
#include "support/Modules.h"

using namespace engine;

namespace {

const std::string kData = FIZZ_TEST_DATA_DIR;

class ContentValidatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        fizz::test::RegisterSceneTestTypes();
        // Another part's folder: every file whose text mentions "broken" is faulty.
        RegisterContentValidator("animations", [this](const std::filesystem::path& file,
                                                      const std::string& rel, std::ostream& errors) {
            seen.push_back(rel);
            std::ifstream in(file);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text.find("broken") == std::string::npos) return 0;
            // One line is written for the one error returned. The test on faulty content compares
            // the returned total with the number of newlines in the report, so the two must stay
            // in step.
            errors << rel << ": broken animation\n";
            return 1;
        });
    }
    // The callback captures this and writes to seen, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override { UnregisterContentValidator("animations"); }

    std::vector<std::string> seen;
};

TEST_F(ContentValidatorTest, SoundContentHasNoErrors) {
    std::ostringstream errors;
    EXPECT_EQ(ValidateContent(kData + "/content/good", errors), 0) << errors.str();
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(seen, (std::vector<std::string>{"animations/Idle.json"}));
}

TEST_F(ContentValidatorTest, EveryFaultyFileIsReportedWithItsPlace) {
    std::ostringstream errors;
    int count = ValidateContent(kData + "/content/faulty", errors);
    const std::string report = errors.str();
    EXPECT_EQ(count, static_cast<int>(std::count(report.begin(), report.end(), '\n')));
    // One line at least for every faulty scene file, and the other kinds of files too.
    for (const auto& entry : std::filesystem::directory_iterator(kData + "/content/faulty/scenes")) {
        if (!entry.is_regular_file()) continue;
        // The expected names come from the folder itself, so a scene file added there must produce
        // an error. The nested folder is skipped here and covered by Deep.json below.
        std::string rel = "scenes/" + entry.path().filename().string();
        EXPECT_NE(report.find(rel + ": "), std::string::npos) << rel << "\n" << report;
    }
    for (const char* expected : {
             "assets/Broken.json: asset 'TestTuning', field 'speed': expected a number",
             "assets/Negative.json: asset 'TestTuning': speed must not be negative",  // its OnValidate
             "templates/NegativeProbe.json: object 'P', component 'TestProbe': i must not be negative",
             "templates/Loop.json: object 'Loop/templates/Loop.json', field 'template'",
             "resources/BadSettings.json: asset 'TestTuning', field 'speed'",
             "scenes/nested/Deep.json: scenes are loaded by file name",
             "animations/Bad.json: broken animation",
         })
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
    EXPECT_FALSE(report.find("project-bad.json") != std::string::npos);  // only project.json counts
}

TEST_F(ContentValidatorTest, TheRunningGameKeepsItsRootAndItsLoadedAssets) {
    fizz::test::HeadlessRuntime rt(kData + "/content/good");
    Ref<fizz::test::TestTuning> settings = Resources::Load<fizz::test::TestTuning>("Settings");
    ASSERT_TRUE(settings);
    std::ostringstream errors;
    EXPECT_GT(ValidateContent(kData + "/content/faulty", errors), 0);
    EXPECT_EQ(Content::Root(), kData + "/content/good");
    EXPECT_TRUE(settings);
    // Getting the same pointer back shows that the cached asset was neither dropped nor replaced,
    // which the non-null handle alone would not show.
    EXPECT_EQ(Resources::Load<fizz::test::TestTuning>("Settings").Get(), settings.Get());
    EXPECT_EQ(Runtime::Current(), &rt);
}

}  // namespace

// `fizz validate` over the shipped content and over a folder with one fault of each kind the app checks.
#include "app/Validate.h"

#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "support/Modules.h"

namespace {

struct Outcome {
    int exitCode;
    std::string out, err;
};

Outcome Validate(const std::optional<std::string>& contentDir) {
    AppOptions options;
    options.command = AppOptions::Command::Validate;
    options.contentDir = contentDir;
    engine::ScopedLogCapture quiet;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = RunValidate(options);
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
    engine::Content::SetRoot(root);
    {
        engine::ScopedLogCapture log;
        fizz::test::HeadlessRuntime rt;
        EXPECT_EQ(engine::SceneManager::LoadSceneNow("Names"), nullptr);
        for (std::size_t i = 0; i < 5; ++i) {
            const std::string line = expected[i];
            EXPECT_TRUE(log->AnyContaining(line.substr(0, line.find(" in", line.size() - 4)), engine::LogLevel::Error))
                << line;
        }
    }
    engine::Content::SetRoot(FIZZ_CONTENT_DIR);
}

TEST(Validate, AMissingFolderIsAnError) {
    const Outcome o = Validate(std::string("/nonexistent/fizz-content"));
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("/nonexistent/fizz-content does not exist"), std::string::npos) << o.err;
}

}  // namespace

// `fizz validate` over the shipped content and over a folder with one fault of each kind the app checks.
#include "app/Validate.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

// Runs the validate command inside the test process and keeps its exit code, stdout and stderr
// apart, so a test can ask for a phrase on one stream and silence on the other. Messages are
// matched by fragments, which leaves the rest of their wording free to change.
struct Outcome {
    int exitCode;
    std::string out, err;
};

// An empty contentDir hands the choice of folder to the command, which is how the shipped content
// is reached.
Outcome Validate(const std::optional<std::string>& contentDir) {
    AppOptions options;
    options.command = AppOptions::Command::Validate;
    options.contentDir = contentDir;
    engine::ScopedLogCapture quiet;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = RunValidate(options);
    // Fetching the text also ends gtest's capture; a stream left captured would make the next
    // capture abort.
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
    // Indices in the messages count from zero, so levelScenes[1] is the second scene.
    for (const char* expected : {
             "scenes/Level.json: object 'Driver', component 'LevelController'",
             "levels/demo.json: levelScenes[1]: no scene file scenes/Gone.json",
             "levels/demo.json: loopBackIndex: 2 is outside the list",
             "Fade.controller.json: transitions[0].to: no state named \"Shwon\"",
             "sounds/Broken.wav: the sound file ",
             "fizz validate: 5 errors in",
         })
        EXPECT_NE(o.err.find(expected), std::string::npos) << expected << "\n" << o.err;
}

TEST(Validate, AMissingFolderIsAnError) {
    const Outcome o = Validate(std::string("/nonexistent/fizz-content"));
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("/nonexistent/fizz-content does not exist"), std::string::npos) << o.err;
}

}  // namespace

/*
 * Writes small controller and clip files into a scratch content folder and checks what
 * AnimationLibrary makes of them. A good set is compared field by field with the loaded asset,
 * while the broken ones are compared by their full error text, which gives the file relative to
 * the content root and then the field. ErrorOf turns the thrown exception into that text, so a
 * case needs only the file's content and the expected message. At the end the same kind of failure
 * is taken through an AnimationController component, where it becomes a log line and no exception
 * gets out.
 */
#include "engine/anim/AnimationLibrary.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "AnimTestSupport.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Content.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A scratch content folder with its animations/, read by a runtime of its own.
struct ScratchFolder : ::testing::Test {
    // Process id and test name together give each test its own folder. The name of a parameterised
    // test has its index after a slash, as in NameTheFileAndTheField/3, so there root lies one
    // level deeper, which create_directories copes with.
    fs::path root =
        fs::temp_directory_path() / ("fizz-anim-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Has to stay below root, since members are initialised in the order they are declared and
    // this one is built from root.
    Runtime runtime{root};
    ScratchFolder() { fs::create_directories(root / "animations"); }
    ~ScratchFolder() override { fs::remove_all(root); }
    // The stream is a temporary that closes at the end of the statement, so the text is complete
    // on disk before the next line loads it.
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(root / "animations" / file) << text;
    }
    // Returns the message of the format error. Any other exception type passes through and fails
    // the test, and the text for a successful load matches no expected message, so a bad file that
    // is accepted shows up in the comparison.
    std::string ErrorOf(const std::string& controller) const {
        try {
            AnimationLibrary::LoadController(controller);
        } catch (const AnimationFormatException& e) {
            return e.what();
        }
        return "(loaded)";
    }
};

// Gives no length and no interpolation, so it also serves to check both defaults: the length is
// taken from the last key, 0.5, and the values are joined linearly.
const char* kGoodClip =
    R"({"curves": [{"component": "Image", "property": "color.a", "keys": [[0, 0], [0.5, 1]]}]})";

}  // namespace

TEST_F(ScratchFolder, ReadsAControllerWithItsClips) {
    Write("Fade.clip.json", kGoodClip);
    // The events are deliberately listed in the wrong order, 0.3 before 0.1, and the given length
    // of 0.4 lies beyond the last key at 0.2, so it must win over the length the keys would give.
    Write("Blink.clip.json", R"({"loop": true, "length": 0.4, "events": [{"time": 0.3, "function": "B"},
        {"time": 0.1, "function": "A"}], "curves": [{"path": "Eye", "component": "SceneObject", "property": "active",
        "interpolation": "constant", "keys": [[0, true], [0.2, false]]}]})");
    // Uses all four parameter types, a default state that is not the first one, a state without a
    // clip, and transitions with conditions, with an exit time and from "Any".
    Write("Face.controller.json", R"({
      "parameters": [{"name": "Go", "type": "trigger"}, {"name": "N", "type": "int", "default": 2},
                     {"name": "On", "type": "bool", "default": true}, {"name": "F", "type": "float", "default": 0.5}],
      "defaultState": "Blink",
      "states": [{"name": "Fade", "clip": "Fade", "speed": 2}, {"name": "Blink", "clip": "Blink"}, {"name": "Empty"}],
      "transitions": [
        {"from": "Any", "to": "Fade", "conditions": [{"parameter": "Go"}, {"parameter": "N", "greater": 1}],
         "duration": 0.2},
        {"from": "Fade", "to": "Empty", "exitTime": 1, "conditions": [{"parameter": "On", "equals": false}]},
        {"from": "Blink", "to": "Empty", "conditions": [{"parameter": "F", "less": 0.25}]}]})");

    auto asset = AnimationLibrary::LoadController("Face");
    ASSERT_EQ(asset->states.size(), 3u);
    EXPECT_EQ(asset->name, "Face");
    // Stored as an index into states, and Blink is the second entry. Had the field been ignored,
    // the first state would be the likely result.
    EXPECT_EQ(asset->defaultState, 1);
    EXPECT_EQ(asset->parameters[1].defaultInt, 2);
    EXPECT_TRUE(asset->parameters[2].defaultBool);
    EXPECT_FLOAT_EQ(asset->parameters[3].defaultFloat, 0.5f);
    EXPECT_FLOAT_EQ(asset->states[0].speed, 2);
    EXPECT_FLOAT_EQ(asset->states[0].clip->length, 0.5f);  // the last key
    EXPECT_EQ(asset->states[2].clip, nullptr);

    const auto& blink = *asset->states[1].clip;
    EXPECT_TRUE(blink.loop);
    EXPECT_FLOAT_EQ(blink.length, 0.4f);
    ASSERT_EQ(blink.events.size(), 2u);
    EXPECT_EQ(blink.events[0].function, "A");                   // kept in time order
    // The active flags are kept as numbers, true as 1 and false as 0. Just before the key at 0.2
    // the value is still 1, where a ramp would already have come down to 0.05.
    EXPECT_FLOAT_EQ(blink.curves[0].curve.Evaluate(0.19f), 1);  // constant: a step, not a ramp
    EXPECT_FLOAT_EQ(blink.curves[0].curve.Evaluate(0.2f), 0);
    EXPECT_FLOAT_EQ(asset->states[0].clip->curves[0].curve.Evaluate(0.25f), 0.5f);  // linear by default

    const auto& t0 = asset->transitions[0];
    // "Any" is not looked up among the states but becomes a reserved value, which code walking the
    // transitions must not use as an index.
    EXPECT_EQ(t0.from, AnimationTransition::kAnyState);
    EXPECT_FLOAT_EQ(t0.duration, 0.2f);
    ASSERT_EQ(t0.conditions.size(), 2u);
    EXPECT_EQ(t0.conditions[1].mode, AnimationConditionMode::Greater);
    EXPECT_EQ(t0.conditions[1].value, 1);
    // A bool condition becomes a mode of its own: "equals": false turns into IfNot, not into a
    // comparison with a stored value.
    EXPECT_EQ(asset->transitions[1].conditions[0].mode, AnimationConditionMode::IfNot);
    EXPECT_EQ(asset->transitions[1].exitTime, 1.0f);
    EXPECT_EQ(asset->transitions[2].conditions[0].mode, AnimationConditionMode::Less);

    // Compares the returned handles, not their contents, so a second parse giving an equal asset
    // would fail here.
    EXPECT_EQ(AnimationLibrary::LoadController("Face"), asset) << "parsed once";
}

struct BadCase {
    const char* controller;  // text of Bad.controller.json
    const char* message;     // after "<root>/Bad.controller.json: "
};

class BadControllers : public ScratchFolder, public ::testing::WithParamInterface<BadCase> {};

// The whole text is compared, so the path, the field position and the wording are all fixed by the
// cases. Rewording an error in the loader means changing them too.
TEST_P(BadControllers, NameTheFileAndTheField) {
    Write("Fade.clip.json", kGoodClip);
    Write("Bad.controller.json", GetParam().controller);
    EXPECT_EQ(ErrorOf("Bad"), std::string("animations/Bad.controller.json") + ": " + GetParam().message);
}

// Each text holds one mistake in an otherwise valid controller, so the result does not depend on
// the order of the loader's checks. Positions count from 0: two states named A are reported at
// states[1], the repeated one. The case with both equals and less blames less, the later of the
// two, and says which was already given.
INSTANTIATE_TEST_SUITE_P(
    Files, BadControllers,
    ::testing::Values(
        BadCase{R"({"states": []})", "states: a controller needs at least one state"},
        BadCase{R"({"parameters": [{"name": "Go", "type": "trigger"}]})", "states: missing"},
        BadCase{R"({"states": [{"name": "A"}], "stats": 1})", "stats: unknown field"},
        BadCase{R"({"states": [{"name": "A"}, {"name": "A"}]})",
                "states[1].name: a second state named \"A\""},
        BadCase{R"({"states": [{"name": "A", "clip": "../secret"}]})",
                "states[0].clip: \"../secret\" is not a clip name"},
        BadCase{R"({"states": [{"name": "A", "speed": "fast"}]})",
                "states[0].speed: expected a number, found a text"},
        BadCase{R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState: no state named \"B\""},
        BadCase{R"({"parameters": [{"name": "P", "type": "string"}], "states": [{"name": "A"}]})",
                "parameters[0].type: \"string\" is not one of trigger, bool, int, float"},
        BadCase{
            R"({"parameters": [{"name": "P", "type": "int", "default": 1.5}], "states": [{"name": "A"}]})",
            "parameters[0].default: expected a whole number, found a number"},
        BadCase{
            R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Shwon", "exitTime": 1}]})",
            "transitions[0].to: no state named \"Shwon\""},
        BadCase{R"({"parameters": [{"name": "Go", "type": "trigger"}], "states": [{"name": "A"}],
                    "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Og"}]}]})",
                "transitions[0].conditions[0].parameter: no parameter named \"Og\""},
        BadCase{R"({"parameters": [{"name": "Go", "type": "trigger"}], "states": [{"name": "A"}],
                    "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Go", "equals": 1}]}]})",
                "transitions[0].conditions[0].equals: does not apply to the trigger parameter \"Go\""},
        BadCase{
            R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A"}],
                    "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "N", "equals": 1,
                    "less": 3}]}]})",
            "transitions[0].conditions[0].less: only one of equals, notEquals, greater, less (equals given)"},
        BadCase{
            R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A"}],
                    "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "N"}]}]})",
            "transitions[0].conditions[0]: an int condition needs one of equals, notEquals, greater, less"},
        BadCase{R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
                "transitions[0]: a transition needs conditions or an exitTime, or it would fire every frame"},
        BadCase{R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exitTime": 1,
                    "canTransitionToSelf": true}]})",
                "transitions[0].canTransitionToSelf: only for transitions from \"Any\""},
        BadCase{R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exitTime": -1}]})",
                "transitions[0].exitTime: must not be negative"}));

// The clip's absence is reported against the controller that asks for it, with the state's field,
// because that is where the wrong name stands. The path that was tried follows in the message.
TEST_F(ScratchFolder, MissingClipNamesTheStateField) {
    Write("Bad.controller.json", R"({"states": [{"name": "A", "clip": "Nope"}]})");
    EXPECT_EQ(ErrorOf("Bad"), std::string("animations/Bad.controller.json") + ": states[0].clip: no clip file " +
                                  std::string("animations/Nope.clip.json"));
}

// Here the clip exists but is broken, so the error names the clip file, not the controller through
// which it was loaded.
TEST_F(ScratchFolder, BadClipsNameTheClipFileAndField) {
    // In the messages keys[1] is the second key and keys[1][0] its time, so a key at 0.5 following
    // one at 1 is reported at curves[0].keys[1][0].
    struct {
        const char* clip;
        const char* message;
    } cases[] = {
        {R"({"curves": [{"component": "Image", "property": "color.a", "keys": []}]})",
         "curves[0].keys: a curve needs at least one key"},
        {R"({"curves": [{"component": "Image", "property": "color.a", "keys": [[0, 1], [0.5]]}]})",
         "curves[0].keys[1]: expected [time, value] or [time, value, inTangent, outTangent]"},
        {R"({"curves": [{"component": "Image", "property": "color.a", "keys": [[1, 1], [0.5, 0]]}]})",
         "curves[0].keys[1][0]: keys must be in time order"},
        {R"({"curves": [{"property": "color.a", "keys": [[0, 1]]}]})", "curves[0].component: missing"},
        {R"({"curves": [{"component": "Image", "property": "color.a", "interpolation": "cubic", "keys": [[0, 1]]}]})",
         "curves[0].interpolation: \"cubic\" is not one of linear, smooth, flat, constant"},
        {R"({"events": [{"time": -0.1, "function": "Go"}]})", "events[0].time: times start at 0"},
        {R"({"events": [{"time": 0.1, "method": "Go"}]})", "events[0].method: unknown field"},
        {R"({"loop": true})", "loop: a looping clip needs a length above 0"},
        {R"({"curves": {}})", "curves: expected an array, found an object"},
    };
    Write("Uses.controller.json", R"({"states": [{"name": "A", "clip": "Broken"}]})");
    for (const auto& c : cases) {
        // All rounds reuse the file name Broken.clip.json. Whatever was kept from the previous
        // round is dropped first, so that the new text is the one read.
        Content::ClearCache();
        Write("Broken.clip.json", c.clip);
        EXPECT_EQ(ErrorOf("Uses"), std::string("animations/Broken.clip.json") + ": " + c.message) << c.clip;
    }
}

TEST_F(ScratchFolder, NotJsonAndUnsafeNamesAreRefused) {
    Write("Trunc.controller.json", R"({"states": [{"name": )");
    std::string error = ErrorOf("Trunc");
    // A find at position 0 that must return 0 is a starts-with test, leaving the JSON parser's own
    // wording open. The text is 21 characters long, so the error at column 22 is just past its
    // end.
    EXPECT_EQ(error.rfind("animations/Trunc.controller.json: malformed JSON at line 1, column 22: ", 0), 0u)
        << error;
    // Parent steps, absolute paths, empty or dot segments, drive letters and backslashes are
    // refused for their form. The message quotes the name and no file path, unlike the one for a
    // well-formed name whose file is absent, checked below.
    for (const char* name : {"../Trunc", "/etc/passwd", "a//b", "", "a/./b", "C:/x", "a\\b"})
        EXPECT_EQ(ErrorOf(name), "\"" + std::string(name) + "\" is not a controller name");
    EXPECT_EQ(ErrorOf("Absent"), "animations/Absent.controller.json: file not found in " + root.string());
}

TEST_F(ScratchFolder, ControllerWithABadFileLogsTheErrorAndStaysInert) {
    Write("Bad.controller.json", R"({"states": [{"name": "A"}], "transitions": [{"from": "B", "to": "A"}]})");
    ScopedLogCapture log;
    fizz::test::AnimRuntime rt(root);
    auto* obj = SceneObject::Create("Cover");
    // Inactive before the component is added, so waking waits until the controller name has been
    // filled in.
    obj->SetActive(false);
    auto* anim = obj->AddComponent<AnimationController>();
    anim->controller = "Bad";
    obj->SetActive(true);  // wakes: loads
    // The component puts the object's name in front of the loader's message, so the log tells
    // which object is affected as well as which file and field.
    EXPECT_TRUE(
        log->Contains("Animation controller on \"Cover\": " + std::string("animations/Bad.controller.json") +
                          ": transitions[0].from: no state named \"B\"",
                      LogLevel::Error));
    EXPECT_EQ(anim->Controller(), nullptr);
    // Stepping without an asset must do no harm, and the state name then stays empty.
    rt.StepFrames(3, 0.02f);
    EXPECT_EQ(anim->CurrentStateName(), "");
}

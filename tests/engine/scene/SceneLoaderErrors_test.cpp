/*
 * Loads scenes that each have a known fault and checks that the load is refused, explained in the
 * log and leaves nothing behind. kBadFiles pairs a scene name with fragments of the messages it
 * must cause, and one parameterised test takes each pair through the same steps: queue the load,
 * step one frame, then check scenes, root objects, callbacks, awake calls and the asset cache. A
 * separate test covers names that the request itself refuses, before a frame runs.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTestTypes.h"
#include "engine/scene/detail/Definitions.h"
#include "support/Modules.h"

using namespace engine;
using fizz::test::TestProbe;

namespace {

// The scene is given by its bare name, without folder or extension. It also becomes the test's
// suffix, so it must be unique in the table and hold just letters, digits and underscores.
struct BadFile {
    const char* scene;
    std::vector<const char*> errors;  // each must appear in some logged error line
};

const std::string kFaulty = std::string(FIZZ_TEST_DATA_DIR) + "/content/faulty";

class SceneLoaderErrorsTest : public ::testing::TestWithParam<BadFile> {
protected:
    void SetUp() override {
        fizz::test::RegisterSceneTestTypes();
        // The list is static and would keep entries from earlier tests in the same process, while
        // the test takes an empty list as proof that no probe was awakened.
        TestProbe::awakeOrder.clear();
    }
};

// Adds up the root objects of the runtime's scenes. Children are not counted, so the result suits
// a comparison of before and after, not a total.
std::size_t ObjectCount(Runtime& rt) {
    std::size_t n = 0;
    for (Scene* s : rt.Scenes()) n += s->RootCount();
    return n;
}

// Every bad file is refused through the frame loop as the game would load it: each problem is
// named with file, object and field, and nothing at all was created.
TEST_P(SceneLoaderErrorsTest, RefusedWithPreciseErrorsAndNothingCreated) {
    const BadFile& bad = GetParam();
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt(kFaulty);
    int notified = 0;
    SceneManager::sceneLoaded.Add([&](Scene&, LoadSceneMode) { ++notified; });
    // Both baselines are taken once the runtime is up, so whatever it creates on its own doesn't
    // count against the load.
    const std::size_t scenesBefore = rt.Scenes().size();
    const std::size_t objectsBefore = ObjectCount(rt);

    // True means just that the request was accepted; the faults in the file come to light in the
    // Step that follows. ASSERT ends the test on false, because finding nothing created would then
    // prove nothing.
    ASSERT_TRUE(SceneManager::LoadSceneAdditive(bad.scene));
    rt.Step(0.016f);

    EXPECT_EQ(notified, 0);
    EXPECT_EQ(rt.Scenes().size(), scenesBefore);
    EXPECT_EQ(ObjectCount(rt), objectsBefore);
    EXPECT_EQ(SceneManager::GetSceneByName(bad.scene), nullptr);
    EXPECT_TRUE(TestProbe::awakeOrder.empty());
    // Good.json is a sound asset that some of these scenes name, for example as a template.
    // Finding it in the cache would mean that content was created although the scene was refused.
    EXPECT_EQ(detail::CachedContent("assets/Good.json"), nullptr)
        << "an asset of a refused scene was created";
    EXPECT_TRUE(
        log->AnyContaining("Scene '" + std::string(bad.scene) + "' couldn't be loaded", LogLevel::Error));
    // The search is for a fragment in any error line, so order and further errors don't matter and
    // an entry can quote just the telling part of a message.
    for (const char* e : bad.errors) {
        EXPECT_TRUE(log->AnyContaining(e, LogLevel::Error)) << "missing error: " << e << "\nlogged:\n"
                                                            << [&] {
                                                                   // The whole log is put together only when the
                                                                   // expectation fails, since the streamed message is
                                                                   // not evaluated otherwise.
                                                                   std::string all;
                                                                   for (const auto& l : log->Lines())
                                                                       all += l.text + "\n";
                                                                   return all;
                                                               }();
    }
}

// The number cases fail at different stages. 3000000000 is above 2147483647, the largest signed
// 32-bit value, and 1e+39 fits a double but not a float, which ends near 3.4e38; both are refused
// by the field's check, which names the field. 1e999 is beyond a double's limit of about 1.8e308,
// so reading the file already fails and the message gives line and column. Where an entry has
// several fragments, all must appear, often the fault in the referenced file and the error at the
// place that uses it.
const BadFile kBadFiles[] = {
    {"Malformed", {"scenes/Malformed.json: malformed JSON at line 3, column 19: syntax error"}},
    {"UnknownComponent", {"scenes/UnknownComponent.json: object 'A': unknown component type 'NoSuchThing'"}},
    {"UnknownField",
     {"scenes/UnknownField.json: object 'A', component 'TestProbe', field 'nope': unknown field of TestProbe "
      "(its fields: f, d, i, b"}},
    {"WrongType", {"object 'A', component 'TestProbe', field 'f': expected a number, got the text \"fast\""}},
    {"WrongNested", {"field 'drops[1].size': expected a number, got the text \"big\""}},
    {"WrongEnum", {"field 'flavour': expected one of TestFlavour (Lemon, Cherry), got the text \"Mint\""}},
    {"OutOfRange", {"field 'i': expected a 32-bit whole number, got the number 3000000000"}},
    {"DanglingRef", {"field 'target': refers to no object: nothing in this file is called 'Ghost'"}},
    {"AmbiguousRef", {"field 'target': the reference 'Twin' is ambiguous: 2 objects"}},
    {"NoSuchComponentThere", {"field 'peer': the object 'B' has no TestProbe component"}},
    {"MissingAsset", {"field 'tuning': no asset file 'assets/Nope.json'"}},
    {"FaultyAsset",
     {"assets/Broken.json: asset 'TestTuning', field 'speed': expected a number",
      "scenes/FaultyAsset.json: object 'A', component 'TestProbe', field 'tuning': the asset "
      "'assets/Broken.json' is "
      "faulty"}},
    {"UnsafePath", {"field 'tuning': '../good/assets/Tuning.json' is not a path inside the content folder"}},
    {"UnknownMethod", {"field 'onPoke[0]': no component of 'A' has a registered method 'Explode'"}},
    {"WrongArguments",
     {"field 'onPoke[0]': the method TestProbe.Count takes other arguments than the event passes"}},
    {"BadTag", {"object 'A': field 'tag': unknown tag \"Sparkly\""}},
    {"BadLayer", {"object 'A': field 'layer': expected a layer name"}},
    {"MissingTemplate", {"field 'template': no template file 'templates/Nope.json'"}},
    {"SelfTemplate",
     {"templates/Loop.json: object 'Loop/templates/Loop.json', field 'template': the template "
      "'templates/Loop.json' contains an instance of itself"}},
    {"AbstractComponent", {"object 'A', component 'TestBase': the component type is abstract"}},
    {"TooDeep", {"children nested deeper than 64 levels"}},
    {"FloatOverflow", {"field 'f': expected a number within the range of a float, got the number 1e+39"}},
    {"UnknownKey", {"object 'A': unknown key 'colour'"}},
    {"MissingName", {"scenes/MissingName.json: object '#0': missing \"name\""}},
    {"AssetAsTemplate",
     {"assets/Good.json: unknown key 'type'", "the template 'assets/Good.json' is faulty"}},
    // Numbers no double can hold, in the file itself or in what it refers to.
    {"NumberTooLarge",
     {"scenes/NumberTooLarge.json: number out of range at line 1, column 85, field "
      "'objects[0].components[0].fields.f': 1e999"}},
    {"AssetNumberTooLarge",
     {"assets/HugeNumber.json: number out of range at line 1, column 46, field 'fields.speed': -1e999",
      "field 'tuning': the asset 'assets/HugeNumber.json' is faulty"}},
    {"TemplateNumberTooLarge",
     {"templates/HugeNumber.json: number out of range at line 1, column 54, field 'root.transform.scale[1]': 1e400",
      "the template 'templates/HugeNumber.json' is faulty"}},
    {"HugeTransform", {"object 'A': field 'transform.position': expected [x, y] or [x, y, z], got [1e+39,0]"}},
    // Nesting past the limit is refused before anything walks the document.
    {"DeepTransform", {"scenes/DeepTransform.json: nested deeper than 256 levels at line 1, column 309, field "
                       "'objects[0].transform.position[0]"}},
    {"DeepLayer", {"scenes/DeepLayer.json: nested deeper than 256 levels at line 1, column 292, field "
                   "'objects[0].layer[0]"}},
    {"DeepField", {"scenes/DeepField.json: nested deeper than 256 levels"}},
    // Checked as an asset for one object, named as a template by the next.
    {"AssetThenTemplate", {"object 'assets/Good.json', field 'template': 'assets/Good.json' is not an object template"}},
    // Every problem of a file is reported, not only the first; the good object is not created either.
    {"HalfGood",
     {"object 'Bad', component 'TestProbe', field 'f': expected a number, got true",
      "object 'Bad', component 'TestProbe', field 's': expected a text, got the number 3",
      "object 'Bad', component 'TestProbe', field 'target': refers to no object",
      "object 'Worse': field 'tag': unknown tag", "object 'Worse': unknown component type 'NoSuchThing'"}},
};

INSTANTIATE_TEST_SUITE_P(BadFiles, SceneLoaderErrorsTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(SceneLoaderMissingSceneTest, AMissingOrUnsafeSceneNameIsRefusedAtOnce) {
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt(kFaulty);
    for (const char* name : {"Nope", "../good/scenes/Main", "", "scenes/Main"}) {
        // Without this, an error left by the previous name could satisfy a check.
        log->Clear();
        EXPECT_FALSE(SceneManager::LoadSceneAdditive(name)) << name;
        EXPECT_TRUE(
            log->AnyContaining("Scene '" + std::string(name) + "' couldn't be loaded", LogLevel::Error))
            << name;
    }
    // The log now holds just the messages for the last name, so "scenes/Main" must stay last in
    // the list. Folder and extension are added to the name as given, which makes it
    // scenes/scenes/Main.json.
    EXPECT_TRUE(log->AnyContaining("there is no scenes/scenes/Main.json", LogLevel::Error));
    // A name refused by the call leaves no request behind for a later frame to carry out.
    EXPECT_EQ(SceneManager::PendingOperations(), 0u);
    EXPECT_EQ(SceneManager::LoadSceneNow("Nope"), nullptr);
}

}  // namespace

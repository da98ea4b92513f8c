/*
 * Loads authored content from the test data folder and checks what arrives in memory: field
 * values, references, listeners, template instances, shared assets, resources, tags and layers.
 * The fixture starts a headless runtime on the good content, then registers the types that the
 * files name, so both are in place before a test loads a scene. The scene tests load "Main" and
 * walk down from its first root object. Expected values mirror the data files, so the two must
 * change together. The last two tests need no runtime: they read faulty project files and check
 * path spellings directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/scene/Content.h"
#include "engine/scene/Layers.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTestTypes.h"
#include "engine/scene/SceneTypes.h"
#include "engine/scene/detail/Definitions.h"
#include "engine/scene/detail/Project.h"
#include "engine/scene/detail/SceneFiles.h"
#include "support/Modules.h"

using namespace engine;
using fizz::test::Drop;
using fizz::test::Flavour;
using fizz::test::TestOther;
using fizz::test::TestProbe;
using fizz::test::TestTuning;

namespace {

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The runtime member already exists when this runs. The types have to be registered before
        // a test body loads a scene, since the files refer to them by name.
        fizz::test::RegisterSceneTestTypes();
        RegisterSceneTypes();
        // The list is static and outlives a test, so names left by an earlier scene load would
        // spoil the count made below.
        TestProbe::awakeOrder.clear();
    }

    // Declared before the runtime, so it is built first and destroyed last and can also catch what
    // the runtime logs while starting and stopping.
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime runtime{std::string(FIZZ_TEST_DATA_DIR) + "/content/good"};
};

TEST_F(SceneLoaderTest, AuthoredValuesReachTheirFields) {
    // This load finishes inside the call, so no frame has to be stepped before the objects can be
    // inspected.
    Scene* scene = SceneManager::LoadSceneNow("Main");
    // On failure the first log line is printed as the likely cause. The empty check is needed
    // because front() on an empty list is undefined.
    ASSERT_NE(scene, nullptr) << (log->Lines().empty() ? "" : log->Lines().front().text);
    EXPECT_EQ(scene->Name(), "Main");
    EXPECT_EQ(scene->Path(), "scenes/Main.json");
    ASSERT_EQ(scene->RootCount(), 2u);

    SceneObject* root = scene->Root(0);
    EXPECT_EQ(root->Name(), "Root");
    EXPECT_EQ(root->Tag(), "MainCamera");
    EXPECT_EQ(root->Layer(), 1);
    EXPECT_EQ(root->transform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(root->transform().LocalEulerAngles().z, 90, 1e-3);
    EXPECT_EQ(root->transform().LocalScale(), Vector3(2, 2, 2));

    auto* p = root->GetComponent<TestProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->f, 1.5f);
    EXPECT_DOUBLE_EQ(p->d, 2.25);
    EXPECT_EQ(p->i, 7);
    EXPECT_TRUE(p->b);
    EXPECT_EQ(p->s, "hello");
    EXPECT_EQ(p->maybe, std::optional<std::string>("there"));
    EXPECT_FLOAT_EQ(p->colour.r, 1);
    EXPECT_FLOAT_EQ(p->colour.g, 0);
    // An alpha byte of 128 becomes 128 / 255, about 0.502, which a float cannot hold exactly,
    // hence the tolerance.
    EXPECT_NEAR(p->colour.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->v2, Vector2(1, 2));
    EXPECT_EQ(p->v3, Vector3(1, 2, 3));
    EXPECT_EQ(p->flavour, Flavour::Cherry);
    EXPECT_FLOAT_EQ(p->drop.size, 2);
    EXPECT_EQ(p->drop.marks, (std::vector<std::int32_t>{1, 2}));
    ASSERT_EQ(p->drops.size(), 2u);
    EXPECT_FLOAT_EQ(p->drops[0].size, 3);
    EXPECT_FLOAT_EQ(p->drops[1].size, 1);  // a missing member keeps its default
    EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(p->curve.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(p->curve.Evaluate(0.5f), 0);  // the infinite tangent holds the first key

    // References resolved within the file, by name and by id.
    SceneObject* child = root->Child(0);
    // The order of children is the order these tests rely on: 0 is the switched-off child, 1 the
    // second probe and 2 the placed template instance.
    SceneObject* second = root->Child(1);
    EXPECT_EQ(p->target.Get(), child);
    EXPECT_EQ(p->anchor.Get(), &child->transform());
    EXPECT_EQ(p->peer.Get(), second->GetComponent<TestProbe>());
    // Unlike peer, which points at a TestProbe, this reference resolves to a component of another
    // class.
    EXPECT_EQ(p->anyComponent.Get(), child->GetComponent<TestOther>());
    // References and assets must be bound before Awake runs, so that a component may use them
    // there.
    EXPECT_TRUE(p->sawTargetOnAwake);
    EXPECT_TRUE(p->sawTuningOnAwake);

    // Hierarchy, active flag and component enabled flag.
    EXPECT_EQ(child->Parent(), root);
    EXPECT_FALSE(child->ActiveSelf());
    EXPECT_FALSE(child->GetComponent<TestOther>()->Enabled());
    EXPECT_EQ(child->GetComponent<TestOther>()->level, 4);
    EXPECT_TRUE(second->ActiveInHierarchy());
    // Objects that start switched off are not created (woken) until switched on.
    EXPECT_EQ(std::count(TestProbe::awakeOrder.begin(), TestProbe::awakeOrder.end(), "Child"), 0);
}

TEST_F(SceneLoaderTest, AssetsAreSharedOnePerPathAndMayReferToEachOther) {
    Scene* scene = SceneManager::LoadSceneNow("Main");
    ASSERT_NE(scene, nullptr);
    SceneObject* root = scene->Root(0);
    auto* a = root->GetComponent<TestProbe>();
    auto* b = root->Child(1)->GetComponent<TestProbe>();
    ASSERT_TRUE(a->tuning);
    // Pointers are compared, not values: two separate copies with equal contents would fail here.
    EXPECT_EQ(a->tuning.Get(), b->tuning.Get());
    EXPECT_FLOAT_EQ(a->tuning->speed, 2.5f);
    EXPECT_EQ(a->tuning->thresholds, (std::vector<float>{0.3f, 0.6f, 0.9f}));
    EXPECT_EQ(a->tuning->Path(), "assets/Tuning.json");
    ASSERT_TRUE(a->tuning->fallback);
    EXPECT_FLOAT_EQ(a->tuning->fallback->speed, 1);
    // The two assets refer to each other. Neither can wait for the other to be complete, so
    // loading has to cope with the cycle and still end with one instance of each.
    EXPECT_EQ(a->tuning->fallback->fallback.Get(), a->tuning.Get());

    // A second scene referencing the same asset gets the same instance.
    Scene* again = SceneManager::LoadSceneNow("Main");
    ASSERT_NE(again, nullptr);
    // The first scene stays loaded next to the second, so a is still valid and the two can be
    // compared.
    EXPECT_EQ(again->Root(0)->GetComponent<TestProbe>()->tuning.Get(), a->tuning.Get());
}

TEST_F(SceneLoaderTest, AuthoredListenersCallRegisteredMethodsInOrder) {
    Scene* scene = SceneManager::LoadSceneNow("Main");
    ASSERT_NE(scene, nullptr);
    SceneObject* root = scene->Root(0);
    auto* p = root->GetComponent<TestProbe>();
    auto* childProbe = root->Child(0)->GetComponent<TestProbe>();
    auto* secondProbe = root->Child(1)->GetComponent<TestProbe>();

    // An ASSERT rather than an EXPECT, because the next line indexes into the list.
    ASSERT_EQ(p->onPoke.AuthoredListeners().size(), 2u);
    EXPECT_EQ(p->onPoke.AuthoredListeners()[0].method, "Poke");
    p->onPoke.Invoke();
    // This listener sits on the child that the scene file switches off. An authored call reaches
    // it all the same.
    EXPECT_EQ(childProbe->calls, (std::vector<std::string>{"Poke"}));
    EXPECT_EQ(p->calls, (std::vector<std::string>{"Poke"}));

    // An event with an argument passes it on, or calls a method without parameters.
    p->onCount.Invoke(3);
    // Both listeners target the same probe, so its one list shows their order: the method with a
    // parameter gets the 3, then the one without is called.
    EXPECT_EQ(secondProbe->calls, (std::vector<std::string>{"Count 3", "Poke"}));

    // Removing all listeners leaves the authored ones.
    p->onPoke.RemoveAllListeners();
    EXPECT_EQ(p->onPoke.AuthoredListeners().size(), 2u);
}

TEST_F(SceneLoaderTest, TemplateInstancesAreWholeHierarchiesBoundToThemselves) {
    Scene* scene = SceneManager::LoadSceneNow("Main");
    ASSERT_NE(scene, nullptr);
    SceneObject* root = scene->Root(0);

    // An instance placed by the scene file, renamed and moved there.
    SceneObject* placed = root->Child(2);
    EXPECT_EQ(placed->Name(), "PieceA");
    EXPECT_EQ(placed->Tag(), "Liquid");
    EXPECT_EQ(placed->Layer(), 2);
    EXPECT_EQ(placed->transform().LocalPosition(), Vector3(5, 0, 0));
    ASSERT_EQ(placed->ChildCount(), 1u);
    // A reference from elsewhere in the scene binds to the component of the placed instance, not
    // to the template it was made from.
    EXPECT_EQ(root->Child(1)->GetComponent<TestProbe>()->peer.Get(), placed->GetComponent<TestProbe>());

    // Instantiated at run time: each instance refers to its own parts.
    auto* p = root->GetComponent<TestProbe>();
    ASSERT_TRUE(p->spawn);
    // With a parent the instance hangs below it; without one, as in the next line, it goes to the
    // active scene.
    SceneObject* one = Instantiate(p->spawn, root);
    SceneObject* two = Instantiate(p->spawn);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->Parent(), root);
    EXPECT_EQ(two->GetScene(), runtime.ActiveScene());
    // The template's position is taken as local to the parent: it stays (0, 1, 0) although root is
    // moved, turned and scaled.
    EXPECT_EQ(one->transform().LocalPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(one->GetComponent<TestProbe>()->target.Get(), one->Child(0));
    EXPECT_EQ(two->GetComponent<TestProbe>()->target.Get(), two->Child(0));
    EXPECT_TRUE(one->GetComponent<TestProbe>()->sawTargetOnAwake);
    EXPECT_EQ(one->Child(0)->GetComponent<TestProbe>()->i, 3);
    // References to the template's own parts are redirected to each instance, but assets stay
    // shared with the rest of the scene.
    EXPECT_EQ(one->GetComponent<TestProbe>()->tuning.Get(), p->tuning.Get());

    // The template keeps one identity for the run.
    Scene* again = SceneManager::LoadSceneNow("Main");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Root(0)->GetComponent<TestProbe>()->spawn.Get(), p->spawn.Get());
    EXPECT_EQ(p->spawn->Path(), "templates/Piece.json");

    // This position is in world space. Root sits at (1, 2, 3), turned by 90 degrees and scaled by
    // 2, so the matching local position is a different one, and the conversion calls for the
    // tolerance below.
    SceneObject* placedAt = Instantiate(p->spawn, Vector3(3, 4, 0), Quaternion::Identity(), root);
    ASSERT_NE(placedAt, nullptr);
    EXPECT_NEAR(placedAt->transform().Position().x, 3, 1e-4);
    EXPECT_NEAR(placedAt->transform().Position().y, 4, 1e-4);

    // An empty reference gives null and a logged error, not an exception.
    EXPECT_EQ(Instantiate(Ref<ObjectTemplate>{}), nullptr);
    EXPECT_TRUE(log->AnyContaining("object template reference is empty", LogLevel::Error));
}

TEST_F(SceneLoaderTest, ResourcesLoadByNameOncePerName) {
    Ref<TestTuning> settings = Resources::Load<TestTuning>("Settings");
    ASSERT_TRUE(settings);
    EXPECT_FLOAT_EQ(settings->speed, 9);
    // The second request returns the same object, so a change made through one reference shows
    // through the other.
    EXPECT_EQ(Resources::Load<TestTuning>("Settings").Get(), settings.Get());

    Ref<ObjectTemplate> smoke = Resources::Load<ObjectTemplate>("Smoke");
    ASSERT_TRUE(smoke);
    SceneObject* o = Instantiate(smoke);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponent<TestOther>()->level, 5);

    struct Case {
        const char* name;
        const char* error;
    };
    // A name with folder parts is refused as a name, with its own message, rather than reported as
    // not found.
    for (const Case& c : {Case{"Missing", "Resource 'Missing' not found"},
                          Case{"../content/good/resources/Settings", "is not a plain name"}}) {
        // Cleared for each case, so that an error from the one before cannot satisfy the check.
        log->Clear();
        EXPECT_FALSE(Resources::Load<TestTuning>(c.name)) << c.name;
        EXPECT_TRUE(log->AnyContaining(c.error, LogLevel::Error)) << c.name;
    }
    log->Clear();
    // "Smoke" exists, as loaded above, but as a template. Asking for it as another type gives an
    // empty reference and an error that says what it is.
    EXPECT_FALSE(Resources::Load<TestTuning>("Smoke"));
    EXPECT_TRUE(log->AnyContaining("Resource 'Smoke' is an object template", LogLevel::Error));
}

TEST_F(SceneLoaderTest, TagsAndLayersComeFromTheProjectFile) {
    struct Case {
        const char* name;
        int layer;
    };
    // Unknown and empty names both give -1, while 0 is a real layer, so callers must not test the
    // result as a boolean.
    for (const Case& c :
         {Case{"Default", 0}, Case{"UI", 1}, Case{"Liquid", 2}, Case{"Nowhere", -1}, Case{"", -1}})
        EXPECT_EQ(Layers::NameToLayer(c.name), c.layer) << c.name;
    EXPECT_EQ(Layers::LayerToName(2), "Liquid");
    // Layer 31 has no name here, and the next index, 32, gives the same empty string instead of
    // failing.
    EXPECT_EQ(Layers::LayerToName(31), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_TRUE(Tags::Exists("DarkLiquid"));
    EXPECT_FALSE(Tags::Exists("Sparkly"));
}

TEST(ProjectSettingsTest, FaultyProjectFilesAreReportedAndDefaultsFillIn) {
    const ContentService faulty(std::string(FIZZ_TEST_DATA_DIR) + "/content/faulty");
    std::vector<std::string> errors;
    // Faults are collected in errors and settings are still returned, so one bad entry does not
    // end the read.
    auto p = detail::ProjectSettings::Read(faulty, errors, "project-bad.json");
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("project-bad.json"), std::string::npos);
    bool repeats = false;
    // The file holds more than one possible complaint, so the whole list is searched instead of
    // relying on a position.
    for (auto& e : errors) repeats = repeats || e.find("repeats the name \"UI\"") != std::string::npos;
    EXPECT_TRUE(repeats);
    // Emptied so that the count below belongs to the second read alone.
    errors.clear();
    detail::ProjectSettings::Read(faulty, errors, "missing.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("missing.json: file not found"), std::string::npos) << errors[0];
}

TEST(ContentPathTest, AuthoredPathsCannotLeaveTheContentFolder) {
    struct Case {
        const char* path;
        bool safe;
    };
    // The spelling alone decides. "./a.json" would stay inside the folder and is still refused, as
    // are the empty segment in "assets//a.json", backslashes, drive letters and a ".." in the
    // middle of a path.
    for (const Case& c :
         {Case{"assets/a.json", true}, Case{"a.json", true}, Case{"", false}, Case{"/etc/passwd", false},
          Case{"../x.json", false}, Case{"assets/../../x", false}, Case{"assets//a.json", false},
          Case{"assets\\a.json", false}, Case{"./a.json", false}, Case{"C:/a.json", false}})
        EXPECT_EQ(Content::IsSafeRelativePath(c.path), c.safe) << c.path;
}

}  // namespace

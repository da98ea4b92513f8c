/*
 * Checks the global table that maps type names from content files to C++ types. The first two
 * tests query it directly: registering twice, refused names, kinds and derivation. The last loads
 * a scene, to show that fields and methods taken from a base class work when a file uses them. The
 * table outlives a single test, so each one calls the registration function itself and does not
 * depend on which ran before.
 */
#include "engine/scene/TypeRegistry.h"

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTestTypes.h"
#include "support/Modules.h"

using namespace engine;
using namespace fizz::test;

namespace {

// Must stay out of the registry, since the tests need a type it does not know. The one attempt to
// register it throws because of the empty name.
struct Unregistered : Component {};

TEST(TypeRegistryTest, RegisteringAgainStartsAfreshAndNamesBelongToOneType) {
    RegisterSceneTestTypes();
    auto& r = TypeRegistry::Global();
    const TypeInfo* probe = r.Find("TestProbe");
    ASSERT_NE(probe, nullptr);
    // Counted before the second registration: if fields were added to the old ones instead of
    // replacing them, the number would grow.
    const std::size_t fields = probe->fields.size();
    RegisterSceneTestTypes();  // a registration function may run twice
    // The entry keeps its address, so a pointer obtained earlier still works after registering
    // again.
    EXPECT_EQ(r.Find("TestProbe"), probe);
    EXPECT_EQ(probe->fields.size(), fields);
    EXPECT_EQ(r.Find(typeid(TestProbe)), probe);
    EXPECT_EQ(probe->kind, TypeKind::Component);
    EXPECT_EQ(r.Find("TestTuning")->kind, TypeKind::Asset);
    EXPECT_EQ(r.Find("TestDrop")->kind, TypeKind::Struct);
    EXPECT_EQ(r.Find("TestFlavour")->enumMembers.size(), 2u);

    EXPECT_THROW(r.Component<TestOther>("TestProbe"), ArgumentException);  // the name is taken
    EXPECT_THROW(r.Component<TestOther>("OtherName"), ArgumentException);  // the type is registered
    EXPECT_THROW(r.Component<Unregistered>(""), ArgumentException);
    EXPECT_EQ(r.NameOf(typeid(TestOther)), "TestOther");
    // An unregistered type still gets a readable name. Just a part of it is compared, because the
    // text of a C++ type name differs between compilers.
    EXPECT_NE(r.NameOf(typeid(Unregistered)).find("Unregistered"), std::string::npos);
}

TEST(TypeRegistryTest, DerivationIsKnownWithoutAnInstance) {
    RegisterSceneTestTypes();
    auto& r = TypeRegistry::Global();
    const TypeInfo& derived = *r.Find("TestDerived");
    EXPECT_TRUE(detail::IsA<TestBase>(derived));
    EXPECT_TRUE(detail::IsA<Component>(derived));
    EXPECT_TRUE(detail::IsA<Object>(derived));
    EXPECT_FALSE(detail::IsA<TestProbe>(derived));
    // The test works in one direction: a base is not one of its derived types.
    EXPECT_FALSE(detail::IsA<TestDerived>(*r.Find("TestBase")));
    EXPECT_FALSE(detail::IsA<Component>(*r.Find("TestDrop")));  // records have no derivation test
    // Several bases: public ones count, private ones do not, as a cast would see it.
    struct Listener {
        virtual ~Listener() = default;
    };
    struct Hidden {
        virtual ~Hidden() = default;
    };
    struct Mixed : TestBase, Listener, private Hidden {
        // TestBase is abstract, so without this override Mixed would be abstract too and no object
        // of it could be created.
        void Must() override {}
    };
    // The name stays taken in the global table after this test, so no other type may use it.
    const TypeInfo& mixed = r.Component<Mixed>("TestMixed").Info();
    EXPECT_TRUE(detail::IsA<Listener>(mixed));
    EXPECT_TRUE(detail::IsA<TestBase>(mixed));
    EXPECT_TRUE(detail::IsA<Object>(mixed));
    EXPECT_FALSE(detail::IsA<Hidden>(mixed));
    EXPECT_FALSE(detail::IsA<TestDerived>(mixed));
    EXPECT_FALSE(r.Find("TestBase")->addComponent);             // abstract: cannot be placed
    // Inherits takes the base's fields and methods.
    EXPECT_NE(derived.FindField("baseValue"), nullptr);
    EXPECT_NE(derived.FindField("own"), nullptr);
    EXPECT_NE(derived.FindMethod("Hit"), nullptr);
}

TEST(TypeRegistryTest, BaseClassFieldsAndMethodsWorkFromFiles) {
    RegisterSceneTestTypes();
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt(std::string(FIZZ_TEST_DATA_DIR) + "/content/good");
    Scene* scene = SceneManager::LoadSceneNow("Derived");
    ASSERT_NE(scene, nullptr);
    auto* d = scene->Root(0)->GetComponent<TestDerived>();
    auto* e = scene->Root(1)->GetComponent<TestDerived2>();
    EXPECT_FLOAT_EQ(d->baseValue, 2);
    EXPECT_EQ(d->own, 3);
    EXPECT_FLOAT_EQ(e->baseValue, 4);
    auto* probe = scene->Root(0)->GetComponent<TestProbe>();
    // The reference crosses from one root object to another and accepts a derived type.
    EXPECT_EQ(probe->anyComponent.Get(), e);
    // One call reaches both derived components through the method they take from their base, and
    // each records it in its own list.
    probe->onPoke.Invoke();
    EXPECT_EQ(d->hits, (std::vector<std::string>{"hit"}));
    EXPECT_EQ(e->hits, (std::vector<std::string>{"hit"}));
}

}  // namespace

/*
 * Gives the scene tests a data asset, a struct, an enum and several components covering many kinds
 * of authored field, and registers them in the global type registry. A test calls
 * RegisterSceneTestTypes first; after that, content files can name the types and fill their
 * registered fields. TestProbe notes what it saw on waking and which event methods ran, so a test
 * can read that back. The classes built on TestBase cover inherited members in two ways: taken
 * over through Inherits, or listed again on the derived type.
 */
#pragma once
// Small authored types for the scene tests, registered under "Test..." names.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace fizz::test {

// The gap between 0 and 3 keeps a member's number apart from its position: Cherry is second in the
// list but has the value 3, so mixing up index and value would show.
enum class Flavour { Lemon = 0, Cherry = 3 };

struct Drop {
    float size = 1;
    std::vector<std::int32_t> marks;
};

class TestTuning : public engine::DataAsset {
public:
    float speed = 0;
    std::vector<float> thresholds;
    engine::Ref<TestTuning> fallback;
    // Reports a negative speed but leaves it unchanged; zero passes.
    void OnValidate() override {
        if (speed < 0) engine::Log::Error("speed must not be negative");
    }
};

// Records what it saw when it woke, so tests can tell that fields and references were in place.
class TestProbe : public engine::Component {
public:
    float f = 0;
    double d = 0;
    std::int32_t i = 0;
    bool b = false;
    std::string s = "default";
    std::optional<std::string> maybe;
    engine::Color colour;
    engine::Vector2 v2;
    engine::Vector3 v3;
    Flavour flavour = Flavour::Lemon;
    Drop drop;
    std::vector<Drop> drops;
    std::vector<std::string> names;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<TestProbe> peer;
    // Typed as the base class, so it can point at components of different types; one registry test
    // expects a TestDerived2 here.
    engine::Ref<engine::Component> anyComponent;
    engine::Ref<TestTuning> tuning;
    engine::Ref<engine::ObjectTemplate> spawn;
    engine::AuthoredEvent<> onPoke;
    engine::AuthoredEvent<std::int32_t> onCount;
    engine::AnimationCurve curve;

    // Filled by the lifecycle and by methods called from events.
    bool sawTargetOnAwake = false;
    bool sawTuningOnAwake = false;
    std::vector<std::string> calls;
    // Shared by all probes in the process and not emptied here, so a test that checks the order
    // must allow for names left by earlier scenes.
    static inline std::vector<std::string> awakeOrder;

    // The flags keep the state of the references at this moment; setting target or tuning later
    // does not change them.
    void Awake() override {
        sawTargetOnAwake = static_cast<bool>(target);
        sawTuningOnAwake = static_cast<bool>(tuning);
        awakeOrder.push_back(sceneObject().Name());
    }
    void OnValidate() override {
        if (i < 0) engine::Log::Error("i must not be negative");
    }
    void Poke() { calls.push_back("Poke"); }
    void Count(std::int32_t n) { calls.push_back("Count " + std::to_string(n)); }
    // Does nothing with its argument; it gives the registry a method that takes a string, beside
    // Poke with none and Count with an integer.
    void Rename(std::string) {}
};

class TestOther : public engine::Component {
public:
    std::int32_t level = 0;
};

// Fields and methods declared in a base class.
class TestBase : public engine::Component {
public:
    float baseValue = 0;
    std::vector<std::string> hits;
    void Hit() { hits.push_back("hit"); }
    // Makes TestBase abstract, so the registry can describe it but has no way to add one to an
    // object. Derived classes must override it, even with an empty body.
    virtual void Must() = 0;
};
class TestDerived : public TestBase {
public:
    std::int32_t own = 0;
    void Must() override {}
};
class TestDerived2 : public TestBase {
public:
    void Must() override {}
};

inline void RegisterSceneTestTypes() {
    auto& r = engine::TypeRegistry::Global();
    r.Enum<Flavour>("TestFlavour", {{"Lemon", Flavour::Lemon}, {"Cherry", Flavour::Cherry}});
    r.Struct<Drop>("TestDrop").Field("size", &Drop::size).Field("marks", &Drop::marks);
    r.Asset<TestTuning>("TestTuning")
        .Field("speed", &TestTuning::speed)
        .Field("thresholds", &TestTuning::thresholds)
        .Field("fallback", &TestTuning::fallback);
    // The two saw flags, calls and awakeOrder are left out of this list, so they are written by
    // code alone and not from authored data.
    r.Component<TestProbe>("TestProbe")
        .Field("f", &TestProbe::f)
        .Field("d", &TestProbe::d)
        .Field("i", &TestProbe::i)
        .Field("b", &TestProbe::b)
        .Field("s", &TestProbe::s)
        .Field("maybe", &TestProbe::maybe)
        .Field("colour", &TestProbe::colour)
        .Field("v2", &TestProbe::v2)
        .Field("v3", &TestProbe::v3)
        .Field("flavour", &TestProbe::flavour)
        .Field("drop", &TestProbe::drop)
        .Field("drops", &TestProbe::drops)
        .Field("names", &TestProbe::names)
        .Field("target", &TestProbe::target)
        .Field("anchor", &TestProbe::anchor)
        .Field("peer", &TestProbe::peer)
        .Field("anyComponent", &TestProbe::anyComponent)
        .Field("tuning", &TestProbe::tuning)
        .Field("spawn", &TestProbe::spawn)
        .Field("onPoke", &TestProbe::onPoke)
        .Field("onCount", &TestProbe::onCount)
        .Field("curve", &TestProbe::curve)
        .Method("Poke", &TestProbe::Poke)
        .Method("Count", &TestProbe::Count)
        .Method("Rename", &TestProbe::Rename);
    r.Component<TestOther>("TestOther").Field("level", &TestOther::level);
    r.Component<TestBase>("TestBase").Field("baseValue", &TestBase::baseValue).Method("Hit", &TestBase::Hit);
    r.Component<TestDerived>("TestDerived").Inherits<TestBase>().Field("own", &TestDerived::own);
    // Names TestBase members directly instead of using Inherits, so the registry must accept a
    // member pointer of a base class for a derived type.
    r.Component<TestDerived2>("TestDerived2")
        .Field("baseValue", &TestBase::baseValue)
        .Method("Hit", &TestBase::Hit);
}

}  // namespace fizz::test

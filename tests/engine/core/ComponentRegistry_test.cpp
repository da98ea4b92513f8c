/*
 * Checks the lists a Runtime keeps of its enabled components, and the tag search through its
 * scenes. A TrackedComponent enters its list when enabled and leaves it when disabled, deactivated
 * or destroyed, and Runtime::Tracked iterates that list in the order of enabling. Lists may change
 * while being iterated: leavers are skipped at once, newcomers wait until the iteration ends. A
 * test creates its Runtime first, because SceneObject::Create takes no runtime argument and works
 * on the current one.
 */
#include "engine/core/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TrackedComponent.h"

using namespace engine;

namespace {

// The id makes the order of a list readable in the expectations.
struct Body : TrackedComponent<Body> {
    std::string id;
};
struct Sensor : TrackedComponent<Sensor, Body> {};  // listed as a Body and as a Sensor
struct Plain : Component {};

// The component is listed as soon as AddComponent enables it, before its id is set, so the ids are
// to be read from the list afterwards.
Body* AddBody(const std::string& id, SceneObject* parent = nullptr) {
    auto* b = SceneObject::Create(id, parent)->AddComponent<Body>();
    b->id = id;
    return b;
}

std::vector<std::string> Ids(Runtime& rt) {
    std::vector<std::string> out;
    for (Body* b : rt.Tracked<Body>()) out.push_back(b->id);
    return out;
}
using Ids_ = std::vector<std::string>;

}  // namespace

TEST(ComponentRegistry, ListsEnabledComponentsInEnablingOrder) {
    Runtime rt;
    Body* a = AddBody("a");
    Body* b = AddBody("b");
    AddBody("c");
    EXPECT_EQ(Ids(rt), (Ids_{"a", "b", "c"}));

    a->SetEnabled(false);
    EXPECT_EQ(Ids(rt), (Ids_{"b", "c"}));
    a->SetEnabled(true);  // enabled again: now the latest
    EXPECT_EQ(Ids(rt), (Ids_{"b", "c", "a"}));

    // The component's own enabled flag is untouched; the inactive object alone takes it off the
    // list.
    b->sceneObject().SetActive(false);  // an inactive object's components are not enabled
    EXPECT_EQ(Ids(rt), (Ids_{"c", "a"}));
    // Coming back counts as a new enabling, so b goes behind c and a.
    b->sceneObject().SetActive(true);
    DestroyImmediate(&a->sceneObject());
    EXPECT_EQ(Ids(rt), (Ids_{"c", "b"}));

    auto* off = SceneObject::Create("off");
    // Must come before AddComponent, or the new Body would be enabled and listed for a moment.
    off->SetActive(false);
    off->AddComponent<Body>();  // never enabled
    EXPECT_EQ(rt.Tracked<Body>().size(), 2u);
    off->AddComponent<Plain>();
}

TEST(ComponentRegistry, ADerivedTrackedTypeIsInItsOwnListAndItsBasesList) {
    Runtime rt;
    AddBody("body");
    auto* s = SceneObject::Create("sensor")->AddComponent<Sensor>();
    s->id = "sensor";
    EXPECT_EQ(Ids(rt), (Ids_{"body", "sensor"}));
    ASSERT_EQ(rt.Tracked<Sensor>().size(), 1u);
    EXPECT_EQ(*rt.Tracked<Sensor>().begin(), s);
    // Unlike DestroyImmediate, Destroy waits for the runtime's next step. Step(0) carries it out,
    // and both lists must then drop the component.
    Destroy(s);
    rt.Step(0);
    EXPECT_EQ(Ids(rt), (Ids_{"body"}));
    EXPECT_TRUE(rt.Tracked<Sensor>().empty());
}

TEST(ComponentRegistry, ChangesDuringAnIterationApplyAfterIt) {
    Runtime rt;
    std::vector<Body*> bodies;
    for (const char* id : {"a", "b", "c", "d", "e"}) bodies.push_back(AddBody(id));
    std::vector<std::string> visited;
    // While the loop stands at a, c leaves, d is freed and \"late\" joins. The loop goes on to b
    // and e, passing over the two gaps without touching the freed d.
    for (Body* b : rt.Tracked<Body>()) {
        visited.push_back(b->id);
        if (b->id == "a") {
            bodies[2]->SetEnabled(false);                 // c: skipped from now on
            DestroyImmediate(&bodies[3]->sceneObject());  // d: freed, must not be visited
            AddBody("late");                              // joins after the iteration
            // A nested iteration follows the same rules: it skips c and d, and does not see
            // \"late\" because the outer one is still running.
            for (Body* inner : rt.Tracked<Body>()) visited.push_back("inner " + inner->id);
        }
        // Removing an entry behind the current position must not shift the loop, or e could be
        // skipped or visited twice.
        if (b->id == "b") bodies[0]->SetEnabled(false);  // already visited
    }
    EXPECT_EQ(visited, (Ids_{"a", "inner a", "inner b", "inner e", "b", "e"}));
    EXPECT_EQ(Ids(rt), (Ids_{"b", "e", "late"}));
    // c does not get its old place back but joins at the end.
    bodies[2]->SetEnabled(true);
    EXPECT_EQ(Ids(rt), (Ids_{"b", "e", "late", "c"}));
}

// A component has to be found in its list in order to leave it, and its place changes when gaps
// are closed up. Each removal here follows such a move, so an outdated place would take out the
// wrong entry.
TEST(ComponentRegistry, PlacesStayRightThroughCompactionAndLateJoins) {
    Runtime rt;
    std::vector<Body*> bodies;
    for (int i = 0; i < 12; ++i) bodies.push_back(AddBody(std::to_string(i)));
    for (int i : {0, 2, 3, 5, 6, 8, 9}) bodies[static_cast<std::size_t>(i)]->SetEnabled(false);  // compacts
    // 7 was the eighth entry and is now the third of 1, 4, 7, 10 and 11.
    bodies[7]->SetEnabled(false);
    EXPECT_EQ(Ids(rt), (Ids_{"1", "4", "10", "11"}));
    Body* joinedLate = nullptr;
    for (Body* b : rt.Tracked<Body>())
        if (b->id == "1") {
            joinedLate = AddBody("x");
            // x is still waiting to join, so this removal has to reach the waiting entries too,
            // and the next line must not leave x in there twice.
            joinedLate->SetEnabled(false);  // left again before it was ever listed
            joinedLate->SetEnabled(true);
        }
    bodies[4]->SetEnabled(false);
    EXPECT_EQ(Ids(rt), (Ids_{"1", "10", "11", "x"}));
    // x now has a place in the list proper, which must have been recorded when it moved there from
    // the waiting ones.
    joinedLate->SetEnabled(false);
    bodies[11]->SetEnabled(false);
    EXPECT_EQ(Ids(rt), (Ids_{"1", "10"}));
}

TEST(ComponentRegistry, ObjectsThatAreNotComponentsJoinByHand) {
    struct Panel {
        int n;
    };
    Runtime rt;
    Panel p1{1}, p2{2}, p3{3};
    rt.Registry().Track(&p1);
    rt.Registry().Track(&p2);
    // A second Track neither adds another entry nor moves p1 to the end.
    rt.Registry().Track(&p1);  // once only
    rt.Registry().Track(&p3);
    // These objects have no enabling or destruction to take them off the list, so whoever tracked
    // one must untrack it before it goes away.
    rt.Registry().Untrack(&p2);
    std::vector<int> seen;
    for (Panel* p : rt.Tracked<Panel>()) seen.push_back(p->n);
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    Runtime other;  // a second runtime has lists of its own
    EXPECT_TRUE(other.Tracked<Panel>().empty());
}

TEST(FindWithTag, FirstMatchDepthFirstThroughTheScenesSwitchedOffOnlyWhenAsked) {
    Runtime rt;
    auto* root = SceneObject::Create("root");
    // Created before \"mid\", so a depth-first search comes to hidden ahead of deep. That is why
    // the two searches below give different answers.
    auto* hidden = SceneObject::Create("hidden", root);
    hidden->SetTag("Target");
    hidden->SetActive(false);
    auto* deep = SceneObject::Create("deep", SceneObject::Create("mid", root));
    deep->SetTag("Target");
    Scene* second = rt.CreateScene("Second");
    // New objects go into the active scene, so later belongs to Second and is found after the
    // matches in the first scene.
    rt.SetActiveScene(second);
    auto* later = SceneObject::Create("later");
    later->SetTag("Target");
    auto* kept = SceneObject::Create("kept");
    kept->SetTag("Kept");
    // The search must still find an object that has been marked to be kept alive.
    KeepAlive(kept);

    EXPECT_EQ(SceneObject::FindWithTag("Target"), deep);
    EXPECT_EQ(SceneObject::FindWithTag("Target", true), hidden);
    EXPECT_EQ(SceneObject::FindWithTag("Kept"), kept);
    EXPECT_EQ(SceneObject::FindWithTag("Nobody", true), nullptr);
    DestroyImmediate(deep);
    EXPECT_EQ(SceneObject::FindWithTag("Target"), later);
    // deep is destroyed, hidden is switched off, and later now belongs to a scene that no longer
    // counts as loaded, so no match is left.
    second->SetLoaded(false);  // on its way out
    EXPECT_EQ(SceneObject::FindWithTag("Target"), nullptr);
}

/*
 * Presses a key through a headless runtime and checks which objects are active afterwards. The
 * fixture gives the component one inactive target to enable and two views to disable, plus two
 * children of its own host. Each test steps one frame before the first press.
 */
#include "debug/ShowOnButton.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "support/Modules.h"

using namespace engine;

namespace {

class ShowOnButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.SetActiveScene(rt.CreateScene("Debug"));
        host = SceneObject::Create("Host");
        childA = SceneObject::Create("A", host);
        childB = SceneObject::Create("B", host);
        a = SceneObject::Create("ViewA");
        b = SceneObject::Create("ViewB");
        target = SceneObject::Create("Target");
        target->SetActive(false);
        show = host->AddComponent<ShowOnButton>();
        show->myKey = KeyCode::S;
        show->viewsToEnable = target;
        show->viewsToDisable = {a, b};
    }
    // Queuing alone changes nothing; the step lets the component see the event. The key stays down
    // until a call with false.
    void Key(bool down) {
        Input::Module().QueueKey(KeyCode::S, down);
        rt.Step(1.0f / 60);
    }
    fizz::test::HeadlessRuntime rt;
    SceneObject *host, *childA, *childB, *a, *b, *target;
    ShowOnButton* show;
};

TEST_F(ShowOnButtonTest, ChildrenStartSwitchedOffAndTheKeySwitches) {
    rt.Step(1.0f / 60);
    EXPECT_FALSE(childA->ActiveSelf());
    EXPECT_FALSE(childB->ActiveSelf());
    EXPECT_TRUE(a->ActiveSelf());
    Key(true);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_TRUE(target->ActiveSelf());
}

TEST_F(ShowOnButtonTest, HoldingSwitchesOnceAndEachPressRepeats) {
    rt.Step(1.0f / 60);
    Key(true);
    // Switched back on by hand, so a repeat while the key is held would turn it off again.
    a->SetActive(true);
    rt.StepFrames(5, 1.0f / 60);  // still held
    EXPECT_TRUE(a->ActiveSelf());
    Key(false);
    Key(true);
    EXPECT_FALSE(a->ActiveSelf());
}

TEST_F(ShowOnButtonTest, AnObjectBothDisabledAndEnabledEndsActive) {
    // The target stands in both lists, so its final state shows which list is applied last.
    show->viewsToDisable = {a, target};
    rt.Step(1.0f / 60);
    Key(true);
    EXPECT_TRUE(target->ActiveSelf());
    EXPECT_FALSE(a->ActiveSelf());
}

TEST_F(ShowOnButtonTest, DestroyedViewsAreSkipped) {
    rt.Step(1.0f / 60);
    // The list is left as it was, so the press must get past the destroyed entry to reach b.
    DestroyImmediate(a);
    Key(true);
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_TRUE(target->ActiveSelf());
}

}  // namespace

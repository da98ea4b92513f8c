#include "toolkit/TovaniButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/UiTestScene.h"
#include "support/Modules.h"

using namespace engine;
using namespace fizz::test;

TEST(TovaniButtonPress, RaisesOnPointerDownOnEveryPressAfterTheStandardHandling) {
    fizz::test::HeadlessRuntime rt;
    Pointer pointer{rt};
    Canvas* canvas = MakeCanvas();
    auto* button = MakeImage(&canvas->sceneObject(), "b", {0, 0}, {400, 400})
                       ->sceneObject()
                       .AddComponent<TovaniButton>();
    std::vector<std::string> log;
    button->onPointerDown.AddListener(
        [&] { log.push_back(button->IsPressed() ? "down (pressed)" : "down"); });
    button->onClick.AddListener([&] { log.push_back("click"); });
    rt.Step(1.0f / 60.0f);

    pointer.MouseDown(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"down (pressed)"}));
    pointer.MouseUp(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"down (pressed)", "click"}));
    EXPECT_FALSE(button->IsPressed());

    // Not interactable: the press is still reported, the click is not.
    log.clear();
    button->interactable = false;
    pointer.Click(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"down (pressed)"}));
}

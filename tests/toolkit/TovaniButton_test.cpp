/*
 * Drives a button on a test canvas with a simulated pointer and checks when it raises its events
 * and when it plays its sound. The press event comes from the pointer going down and the click
 * from its release, and the first has listeners of its own. Whether anyone listens to the press
 * also decides which of the two moments is heard. Events are collected in a list of strings,
 * sounds by counting lines in the captured log.
 */
#include "toolkit/TovaniButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/audio/WavFixture.h"
#include "engine/core/Log.h"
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
    // The text records the button's state at the moment of the call, which proves that the
    // standard handling has already marked it as pressed.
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

// The game acts on the press, so that is when its button sounds; the click that may follow is quiet.
TEST(TovaniButtonPress, SoundsOnThePressWhenTheGameListensToItElseOnTheClick) {
    ScopedLogCapture log;
    // The folder holds both the sound to play and the output file.
    TempFolder sounds;
    sounds.Write("ButtonPress.wav", WavBytes(1, 1, 8000, 16, Pcm16({1000, 1000})));
    fizz::test::HeadlessRuntime rt;
    AudioOptions o;
    o.output = AudioOptions::Output::File;
    o.file = sounds.Path() / "out.wav";
    o.sampleRate = 8000;
    o.sounds = sounds.Path();
    rt.Install<AudioModule>(std::move(o));
    Pointer pointer{rt};
    Canvas* canvas = MakeCanvas();
    auto* button = MakeImage(&canvas->sceneObject(), "b", {0, 0}, {400, 400})
                       ->sceneObject()
                       .AddComponent<TovaniButton>();
    rt.Step(1.0f / 60.0f);
    auto cues = [&] {
        int n = 0;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; its result adds 0 or 1. The count is a running total over the test.
        for (const auto& line : log->Lines()) n += line.text.rfind("Audio: ButtonPress at ", 0) == 0;
        return n;
    };

    pointer.MouseDown(ScreenOf({0, 0}));
    EXPECT_EQ(cues(), 0);  // nobody listens to the press
    pointer.MouseUp(ScreenOf({0, 0}));
    EXPECT_EQ(cues(), 1);  // so the click sounds

    // The listener does nothing; its presence alone moves the sound to the press, and the release
    // then adds none.
    button->onPointerDown.AddListener([] {});
    pointer.MouseDown(ScreenOf({0, 0}));
    EXPECT_EQ(cues(), 2);
    pointer.MouseUp(ScreenOf({0, 0}));
    EXPECT_EQ(cues(), 2);
}

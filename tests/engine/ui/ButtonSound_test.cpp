// A button's click sound, heard through the runtime's audio as a file run logs it.
#include <gtest/gtest.h>

#include "engine/audio/AudioModule.h"
#include "engine/audio/WavFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTestScene.h"
#include "support/Modules.h"

using namespace engine;
using namespace fizz::test;

namespace {

// Runs a button in a runtime whose audio goes to a file, so the log tells which sounds started.
// The sound files are written before the module is installed, and the runtime is destroyed before
// their folder is removed.
struct ButtonSound : testing::Test {
    ButtonSound() {
        sounds.Write("ButtonPress.wav", WavBytes(1, 1, 8000, 16, Pcm16({1000, 1000})));
        sounds.Write("Chime.wav", WavBytes(1, 1, 8000, 16, Pcm16({1000, 1000})));
        AudioOptions o;
        o.output = AudioOptions::Output::File;
        o.file = sounds.Path() / "out.wav";
        o.sampleRate = 8000;
        o.sounds = sounds.Path();
        rt.Install<AudioModule>(std::move(o));
        // Spans 200 units each way from the canvas centre, so a press at {0, 0} hits it and a
        // release at {0, 900} misses.
        button =
            MakeImage(&canvas->sceneObject(), "b", {0, 0}, {400, 400})->sceneObject().AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        rt.Step(1.0f / 60.0f);
    }

    // The sounds a file run logged starting ("Audio: Chime at 0.050 s"), in order.
    std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const auto& line : log->Lines()) {
            const auto at = line.text.find(" at ");
            // "Audio: " is 7 characters long. In "Audio: Chime at 0.050 s" the " at " is found at
            // 12, so 5 characters from 7 on give "Chime".
            if (line.text.rfind("Audio: ", 0) == 0 && at != std::string::npos)
                names.push_back(line.text.substr(7, at - 7));
        }
        return names;
    }

    ScopedLogCapture log;
    TempFolder sounds;
    fizz::test::HeadlessRuntime rt;
    Pointer pointer{rt};
    Canvas* canvas = MakeCanvas();
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonSound, EachClickPlaysTheButtonsSoundAndOnlyAClick) {
    // Made before clickSound is touched, so this click shows the default sound.
    pointer.Click(ScreenOf({0, 0}));
    button->clickSound = "Chime";
    pointer.Click(ScreenOf({0, 0}));
    pointer.MouseDown(ScreenOf({0, 0}));
    pointer.MouseUp(ScreenOf({0, 900}));  // released elsewhere: no click
    button->clickSound = "";
    pointer.Click(ScreenOf({0, 0}));
    button->clickSound = "ButtonPress";
    button->interactable = false;
    pointer.Click(ScreenOf({0, 0}));
    // Three clicks count but two sounds start: the last counted click is silent. The release
    // elsewhere and the click on the button that is not interactable add neither.
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(Played(), (std::vector<std::string>{"ButtonPress", "Chime"}));
}

}  // namespace

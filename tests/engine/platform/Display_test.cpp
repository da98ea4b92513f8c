/*
 * Posts made-up SDL events and checks what the display, the input layer and the application's
 * pause state make of them. Push puts an event in SDL's queue and Pump runs one frame, whose input
 * phase reads it, so a test pushes, pumps and then asserts. Pressed and released states last a
 * single frame, which makes the number of pumps between two checks matter. Expected positions and
 * pixels rest on a window of 100 by 200.
 */
#include "engine/platform/Display.h"
#include "engine/platform/Gamepads.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

#include "engine/render/RenderFixture.h"
#include "engine/render/SpriteRenderer.h"

// Mesa's llvmpipe ends its worker threads while the leak check runs at exit; following their
// dynamic TLS then crashes the checker. Leaks are still checked, without that one root source.
extern "C" const char* __asan_default_options() {
    // AddressSanitizer looks this function up by its exact name at start-up, hence the C linkage.
    // In a build without the sanitizer nothing calls it.
    return "intercept_tls_get_addr=0";
}

using namespace engine;

namespace {

class DisplayTest : public fizz_test::RenderTest {
protected:
    // Taken by value so that it can be stamped here; SDL then copies it into its queue. A failed
    // assertion leaves only this helper, and the test that called it goes on.
    void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(display->Window());
        Push(e);
    }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the coordinates must go into the member that belongs to the
        // event's type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        Push(e);
    }
    void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        // Only the keycode is filled in; the scancode and modifiers stay zero.
        e.key.keysym.sym = key;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    // The frame's input phase reads the events.
    void Pump() { runtime->Step(1.0f / 60); }
};

class PauseRecorder : public Component {
public:
    // One entry for each call, in order, so that repeated notifications show up as well as wrong
    // ones.
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

TEST_F(DisplayTest, MouseAndKeysReachInputWithTheOriginAtTheBottomLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 30);  // window points, top-left origin
    Key(SDL_KEYDOWN, SDLK_c);
    Pump();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The y axis is flipped against the window's height: 200 - 30 = 170.
    EXPECT_EQ(Input::MousePosition(), (Vector2{10, 170}));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
    EXPECT_EQ(Input::TouchCount(), 0);  // not in touch mode
    Mouse(SDL_MOUSEBUTTONUP, 10, 30);
    Key(SDL_KEYUP, SDLK_c);
    Pump();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
}

TEST_F(DisplayTest, TouchModeWithoutATouchScreenMakesTheMouseAFinger) {
    // The test needs the mouse to stand in for a finger, which is only expected when no real touch
    // device is present.
    if (SDL_GetNumTouchDevices() > 0) GTEST_SKIP() << "a real touch device is attached";
    Input::Module().SetTouchMode(true);
    EXPECT_TRUE(Input::TouchSupported());
    Mouse(SDL_MOUSEBUTTONDOWN, 20, 50);
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{20, 150}));
    Mouse(SDL_MOUSEMOTION, 30, 50);
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    Mouse(SDL_MOUSEBUTTONUP, 30, 50);
    // The lifted finger is still counted in this frame, in its Ended phase, and is gone after the
    // next pump.
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Mouse(SDL_MOUSEMOTION, 40, 50);  // hovering moves no finger
    Pump();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(DisplayTest, FingerEventsBecomeTouches) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window: 0.5 * 100 = 50 across, and (1 - 0.25)
    // * 200 = 150 from the bottom.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;  // a quarter from the top
    Push(e);
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{50, 150}));
    EXPECT_TRUE(Input::TouchSupported());  // a finger proves a touch device
}

// A controller SDL makes up, as a pad plugged in would be: the pump opens it and its buttons and
// stick reach the input layer with y up; pulled out, nothing of it stays held.
TEST_F(DisplayTest, AGameControllerIsOpenedWhenItComesAndItsButtonsAndStickReachInput) {
    // The off-screen window never has the focus, without which SDL holds back controller events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    auto& pads = runtime->Install<Gamepads>();
    // The pump passes controller events on to its listeners, so this must come before the device
    // is attached and pumped.
    runtime->Module<EventPump>()->Listen(pads);
    SDL_VirtualJoystickDesc desc{};
    // SDL refuses a description whose version field is not set.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    // A device index can shift as devices come and go, while the instance ID stays with this one.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    Pump();
    EXPECT_EQ(pads.Connected(), 1);
    // SDL finds a joystick by its instance ID only once it has been opened, so a non-null result
    // proves that the pump did so.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(joystick, nullptr) << "the pump opened it";

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // About half of the axis maximum of 32767, hence 0.5 within a small tolerance.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    // SDL's vertical axis grows downwards, so its minimum is a full push up and must arrive as +1.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);  // pushed up
    Pump();
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));
    EXPECT_NEAR(Input::LeftStick().x, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(Input::LeftStick().y, 1.0f);
    Pump();
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::South)) << "down only in its frame";

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    // The button was still held when the pad was detached, so its release has to be reported in
    // this frame and the stick has to return to the centre.
    Pump();
    EXPECT_EQ(pads.Connected(), 0);
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::South));
    EXPECT_EQ(Input::LeftStick(), (Vector2{0, 0}));
    // Hints apply to the whole process, so this one is put back for the tests that follow.
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

TEST_F(DisplayTest, FocusAndMinimiseArePauseAndResume) {
    auto* rec = SceneObject::Create("Rec")->AddComponent<PauseRecorder>();
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);  // already paused: no second call
    Pump();
    EXPECT_TRUE(display->Paused());
    EXPECT_TRUE(runtime->ApplicationPaused());
    // Focus loss and minimising are separate reasons to pause, and both must end before the
    // application resumes.
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);  // still minimised
    Pump();
    EXPECT_TRUE(display->Paused());
    Window(SDL_WINDOWEVENT_RESTORED);
    Pump();
    EXPECT_FALSE(display->Paused());
    // Four window events give just two calls, one for each real change of state.
    EXPECT_EQ(rec->calls, (std::vector<bool>{true, false}));
}

TEST_F(DisplayTest, QuitEventRaisesTheQuitRequest) {
    bool before = display->QuitRequested();
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    Pump();
    EXPECT_FALSE(before);
    EXPECT_TRUE(display->QuitRequested());
}

TEST_F(DisplayTest, ScreenshotIsThePngOfTheLastFrame) {
    auto* o = SceneObject::Create("Red");
    o->transform().SetPosition({-0.25f, 0.5f, 0});  // pixel (25, 150) from the bottom
    o->AddComponent<SpriteRenderer>()->color = Color::Red();
    // At 100 pixels to a unit the square is 20 pixels wide, so the pixel tested below is well
    // inside it.
    o->GetComponent<SpriteRenderer>()->size = {0.2f, 0.2f};
    runtime->Step(1.0f / 60);
    const auto path = std::filesystem::temp_directory_path() / "fizz_display_test.png";
    ASSERT_TRUE(display->WritePng(path.string()));
    int w = 0, h = 0, n = 0;
    // Asks for four channels whatever the file holds, which the factor of 4 in the pixel offset
    // depends on.
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 200);
    auto px = [&](int x, int yFromTop) { return data + (yFromTop * w + x) * 4; };
    // 150 from the bottom is row 50 from the top. Had the image been written upside down, the red
    // would be in row 150, where the background is checked instead.
    EXPECT_EQ(px(25, 50)[0], 255);  // images run top-down
    EXPECT_EQ(px(25, 50)[2], 0);
    EXPECT_EQ(px(25, 150)[2], 255);  // the blue background
    stbi_image_free(data);
    std::filesystem::remove(path);
    // A file that cannot be created is reported through the return value.
    EXPECT_FALSE(display->WritePng("/nonexistent-folder/shot.png"));
}

TEST_F(DisplayTest, ResizingKeepsTheScreenSizeInStep) {
    SDL_SetWindowSize(display->Window(), 120, 160);
    Pump();
    // Kept in locals because the second resize replaces both values before they are checked.
    const int w = Screen::Width(), h = Screen::Height();
    SDL_SetWindowSize(display->Window(), 100, 200);
    Pump();
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 160);
    EXPECT_EQ(Screen::Width(), 100);
    EXPECT_EQ(Screen::Height(), 200);
    EXPECT_EQ(display->DrawableWidth(), 100);
}

}  // namespace

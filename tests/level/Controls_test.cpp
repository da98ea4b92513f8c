// A level played with a game controller or the keyboard: through the same finger input as the mouse.
#include <functional>

#include "LevelScene.h"
#include "toolkit/ControllerPointer.h"

using namespace fizz::test;
using engine::GamepadAxis;
using engine::GamepadButton;
using engine::KeyCode;
using Tovani::ControllerPointer;

namespace {

constexpr float kTurn = -120;  // the circle: a third of a turn clockwise
constexpr int kTurnFrames = 40;

// One level of its own, in the pour: two of them, one after the other, play the same moves two ways.
struct LevelRun : LevelTest {
    LevelRun() {
        runtime.Install<ControllerPointer>();
        Build({60});
        EXPECT_TRUE(RunUntil(LevelState::Active, 2));
    }
    void TestBody() override {}

    // The tube's turn in each physics step while the mouse circles, and half a second after.
    std::vector<float> MouseCircle() {
        return Tilts([this] {
            auto& input = engine::Input::Module();
            input.QueueMouseButton(0, true, PadCircle(0));
            Frames(1);
            for (int i = 1; i <= kTurnFrames; ++i) {
                input.QueueMouseMove(PadCircle(kTurn * static_cast<float>(i) / kTurnFrames));
                Frames(1);
            }
        });
    }
    // The same with the stick pointing the way the mouse went.
    std::vector<float> StickCircle() {
        return Tilts([this] {
            for (int i = 0; i <= kTurnFrames; ++i) {
                const float a = kTurn * static_cast<float>(i) / kTurnFrames * engine::Mathf::Deg2Rad;
                engine::Input::Module().QueueGamepadAxis(GamepadAxis::LeftX, std::cos(a));
                engine::Input::Module().QueueGamepadAxis(GamepadAxis::LeftY, std::sin(a));
                Frames(1);
            }
        });
    }
    std::vector<float> HoldKey(KeyCode key, float seconds) {
        return Tilts([&] {
            engine::Input::Module().QueueKey(key, true);
            Frames(static_cast<int>(std::lround(seconds / kFrame)));
            engine::Input::Module().QueueKey(key, false);
        });
    }

private:
    // The pointer's circle about the tube, as the controller draws it.
    engine::Vector2 PadCircle(float degrees) const {
        const engine::Vector2 c = ScreenOf(kPour);
        const float r = ControllerPointer::kRadius * static_cast<float>(camera->PixelWidth());
        const float a = degrees * engine::Mathf::Deg2Rad;
        return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
    std::vector<float> Tilts(const std::function<void()>& moves) {
        const std::size_t from = probe->steps.size();
        moves();
        Frames(30);
        std::vector<float> tilts;
        for (std::size_t i = from; i < probe->steps.size(); ++i) tilts.push_back(probe->steps[i].tilt);
        return tilts;
    }
};

TEST(Controls, AStickCircledTurnsTheTubeAsTheSameCircleOfTheMouse) {
    const std::vector<float> byMouse = LevelRun().MouseCircle();
    const std::vector<float> byStick = LevelRun().StickCircle();
    ASSERT_EQ(byMouse.size(), byStick.size());
    ASSERT_FALSE(byMouse.empty());
    for (std::size_t i = 0; i < byMouse.size(); ++i)
        EXPECT_NEAR(byStick[i], byMouse[i], 0.01f) << "step " << i;
    EXPECT_LT(byStick.back(), -100) << "the tube went round with the stick, clockwise";
}

TEST(Controls, HeldArrowKeysTurnTheTubeLeftAnticlockwiseRightClockwise) {
    for (const auto& [key, sign] :
         {std::pair{KeyCode::LeftArrow, 1.0f}, std::pair{KeyCode::RightArrow, -1.0f}}) {
        const std::vector<float> tilts = LevelRun().HoldKey(key, 0.75f);
        ASSERT_FALSE(tilts.empty());
        for (std::size_t i = 1; i < tilts.size(); ++i)
            EXPECT_GE(sign * (tilts[i] - tilts[i - 1]), -1e-3f) << engine::ToString(key) << " step " << i;
        // 90 degrees of the pointer's circle, and the tube follows.
        EXPECT_GT(sign * tilts.back(), 80) << engine::ToString(key);
        EXPECT_LT(sign * tilts.back(), 95) << engine::ToString(key);
    }
}

TEST_F(LevelTest, TheSpaceBarAndAFaceButtonTapTheCupAsAClickDoes) {
    runtime.Install<ControllerPointer>();
    BuildFreeLevel();
    ASSERT_TRUE(RunUntil(LevelState::Tapping, 4));
    auto& input = engine::Input::Module();
    const std::function<void(bool)> taps[] = {
        [&](bool down) { input.QueueKey(KeyCode::Space, down); },
        [&](bool down) { input.QueueGamepadButton(GamepadButton::South, down); },
    };
    for (int i = 0; i < 6; ++i) {
        const float before = cup->ShakeAmount();
        taps[i % 2](true);
        Frames(1);
        taps[i % 2](false);
        Frames(3);
        if (i < 5) {
            EXPECT_NEAR(cup->ShakeAmount() - before, 0.2f, 0.01f) << "tap " << i + 1;
        }
    }
    EXPECT_NE(level->_fsm.CurrentState(), LevelState::Tapping) << "the sixth tap reacts";
}

}  // namespace

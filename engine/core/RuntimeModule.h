#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

class Runtime;

// The phases of one frame, in the order Runtime::Step runs them. This list is the frame loop:
//
//   Input            the platform's events become this frame's touch, mouse and key state
//   (Start)          components enabled since the last frame that have not started
//   PointerRouting   presses, releases and clicks reach the UI under the pointer
//   (fixed steps)    while the accumulator holds a fixed step: FixedUpdate, then
//     Physics          the world steps and its trigger and contact callbacks are delivered,
//                      then routines waiting for a physics step
//   (Update)         Update, then routines waiting for a frame or for game seconds
//   SceneLoading     requested loads complete (Awake, OnEnable, sceneLoaded); finished unloads
//   Animation        animation controllers advance and apply their clips
//   (LateUpdate)
//   Rendering        the cameras draw
//   Gui              the immediate-mode GUI pass (OnGUI)
//   (destruction)    what was destroyed this frame is freed
//   Haptics          rumble patterns advance, in real time
//   Audio            the mixer
//   FrameEnd         the application's own modules, after the frame is done (autoplay)
//
// Parenthesised steps are the runtime's own. Modules of one phase run in installation order.
enum class Phase : std::uint8_t {
    Input,
    PointerRouting,
    Physics,
    SceneLoading,
    Animation,
    Rendering,
    Gui,
    Haptics,
    Audio,
    FrameEnd,
};
inline constexpr std::size_t kPhaseCount = static_cast<std::size_t>(Phase::FrameEnd) + 1;
std::string_view ToString(Phase phase);

// A platform service that takes part in the frame loop. The application installs each module
// once, at start-up (Runtime::Install), in the phase its type names:
//
//   class InputModule : public RuntimeModule {
//   public:
//       static constexpr Phase kPhase = Phase::Input;
//       void Run(Runtime&) override;
//   };
class RuntimeModule {
public:
    virtual ~RuntimeModule() = default;
    // Once per frame in the module's phase; in the physics phase once per fixed step, with
    // Time::DeltaTime() the step.
    virtual void Run(Runtime& runtime) = 0;
};

}  // namespace engine

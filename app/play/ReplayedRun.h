#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/play/GameDigest.h"
#include "engine/replay/SessionReplayer.h"

namespace engine {
class InputModule;
class KeyValueStore;
class Runtime;
}  // namespace engine

// fizz --replay FILE: plays a recorded session again in place of the player (and of any scripted
// one), from the recorded seed, screen and store, and checks the world after every frame.
class ReplayedRun {
public:
    // Exit statuses beside 0 (every frame matched) and 1 (refused, interrupted).
    static constexpr int kDiffers = 3;
    static constexpr int kCutShort = 4;

    // Reads the recording and holds it against this build and the content folder in use. Throws
    // engine::ReplayError naming what does not match.
    explicit ReplayedRun(const std::string& path);

    const engine::SessionHeader& Header() const { return replayer_->Source().Header(); }
    bool DemoLevels() const;
    std::optional<std::string> Scene() const;
    // The player's store as the session found it, in memory: a replay never touches a real save.
    std::shared_ptr<engine::KeyValueStore> Store() const;

    // Before the main scene loads.
    void Attach(engine::InputModule& input) { replayer_->Attach(input); }
    void Detach() { replayer_->Detach(); }

    float NextFrameSeconds() const { return replayer_->NextFrameSeconds(); }
    void EndFrame(engine::Runtime& runtime) { replayer_->EndFrame(runtime); }
    // Every recorded frame played, a difference found, or frame `untilFrame` reached.
    bool Over(std::optional<int> untilFrame) const;

    // Logs the verdict (the last line of the run) and gives the exit status: the first difference,
    // a cut, or every frame matched and how the saved record compares.
    int Conclude(std::optional<int> untilFrame, const std::string& finalSave) const;

private:
    std::string name_;
    GameDigest digest_;
    std::unique_ptr<engine::SessionReplayer> replayer_;
};

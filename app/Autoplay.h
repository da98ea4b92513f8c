#pragma once
#include "engine/core/RuntimeModule.h"
#include "engine/core/Vector2.h"

#include "engine/core/Object.h"

class TovaniButton;
class UISystem;

// A scripted player for demos and tests: it taps the HUD's start button and the outcome views'
// backgrounds with the mouse (or a finger), through the same input and pointer routing a person's
// taps take. It waits a little before each tap, as a person would.
class AutoplayModule : public engine::RuntimeModule {
public:
    static constexpr engine::Phase kPhase = engine::Phase::FrameEnd;
    explicit AutoplayModule(bool touch) : touch_(touch) {}
    void Run(engine::Runtime& runtime) override;
    int Taps() const { return taps_; }

    static constexpr float kReactionSeconds = 0.1f;  // game seconds a button is seen before its tap

private:
    TovaniButton* Target() const;
    void Press(engine::Vector2 at);
    void Release(engine::Vector2 at);

    mutable engine::Ref<UISystem> ui_;  // found once, not searched for every frame
    bool touch_;
    bool pressed_ = false;
    engine::Vector2 pressedAt_;
    const void* seen_ = nullptr;  // the button being waited on; identity only
    float seenFor_ = 0;
    int taps_ = 0;
};

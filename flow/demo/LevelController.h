#pragma once
#include "engine/core/Component.h"
#include "toolkit/CoroutineExtension.h"

// Drives a level scene with no level state machine of its own: starts play, then ends the level
// with a random outcome, so the whole game flow runs without a player.
class LevelController : public engine::Component {
public:
    void Start() override;

private:
    void StartGameplay();
    void ShowRandomView();

    // Hold no state, so every controller shares them.
    static const Tovani::Coroutines::NoVarFunction& SucceedCallback();
    static const Tovani::Coroutines::NoVarFunction& FailCallback();
};

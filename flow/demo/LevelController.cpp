/*
 * Plays a level without input, as a chain of delayed steps: Start waits and enters Playing, a
 * random draw picks the outcome, and a last wait ends the level, 0.75 game seconds in all.
 */
#include "flow/demo/LevelController.h"

#include "engine/core/Random.h"
#include "flow/GameStateMachine.h"

using Tovani::Coroutines::NoVarFunction;
using Tovani::Coroutines::Extension::WaitSecondsToExecute;

namespace {
constexpr float kStepDelay = 0.25f;  // game seconds between the controller's three steps
}

// The callback captures nothing, so one static instance serves every controller.
const NoVarFunction& LevelController::SucceedCallback() {
    static const NoVarFunction callback([] { GameStateMachine::ChangeState(GameState::Succeeded); });
    return callback;
}

const NoVarFunction& LevelController::FailCallback() {
    static const NoVarFunction callback([] { GameStateMachine::ChangeState(GameState::Failed); });
    return callback;
}

void LevelController::Start() {
    WaitSecondsToExecute(*this, kStepDelay, NoVarFunction([this] { StartGameplay(); }));
}

void LevelController::StartGameplay() {
    GameStateMachine::ChangeState(GameState::Playing);
    WaitSecondsToExecute(*this, kStepDelay, NoVarFunction([this] { ShowRandomView(); }));
}

void LevelController::ShowRandomView() {
    const float value = engine::Random::Value();
    // The outcome is fixed before this wait: 0.3 succeeds, 0.5 fails.
    WaitSecondsToExecute(*this, kStepDelay, value < 0.5f ? SucceedCallback() : FailCallback());
}

#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"

namespace Tovani::Coroutines {

using NoVarFunction = engine::Delegate<void()>;
using ReturnBoolFunction = engine::Delegate<bool()>;

// Handle of a routine started by ExecuteWhile; usable after the routine has ended.
class WhileRoutine {
public:
    explicit WhileRoutine(engine::Component& mono) : _mono(&mono) {}

    engine::RoutineHandle coroutine;
    NoVarFunction DoFunction;
    ReturnBoolFunction WhileFunction;
    engine::Event<> OnCompleteEvent;

    // Ends the routine without its completion event.
    void Exit();
    // Ends the routine and fires the completion event, running or not.
    void Stop();

private:
    engine::Ref<engine::Component> _mono;
};

namespace Extension {

// Calls `function` once, after `waitSeconds` of game time; never inside this call.
engine::RoutineHandle WaitSecondsToExecute(engine::Component& mono, float waitSeconds, NoVarFunction function);
// Calls `function` on the `frames`-th frame after this call; inside it for frames <= 0.
engine::RoutineHandle WaitFramesToExecute(engine::Component& mono, std::int32_t frames, NoVarFunction function);
// Calls doFunc once per frame (the first time inside this call) while whileFunc holds, then onEnd.
std::shared_ptr<WhileRoutine> ExecuteWhile(engine::Component& mono, NoVarFunction doFunc,
                                           ReturnBoolFunction whileFunc, NoVarFunction onEnd = {});

}  // namespace Extension
}  // namespace Tovani::Coroutines

/*
 * Runs callbacks later or repeatedly as routines owned by a component. The public functions wrap
 * their arguments in a coroutine and hand it to StartRoutine. ExecuteWhile also shares a
 * WhileRoutine between caller and coroutine, through which either side reaches the callbacks and
 * the completion event.
 */
#include "toolkit/CoroutineExtension.h"

#include "engine/core/Exceptions.h"

namespace Tovani::Coroutines {

void WhileRoutine::Exit() {
    if (coroutine && _mono) _mono->StopRoutine(coroutine);
}

void WhileRoutine::Stop() {
    Exit();
    if (OnCompleteEvent) OnCompleteEvent();
}

namespace Extension {
namespace {

void Require(const NoVarFunction& f, const char* what) {
    if (f.Empty()) throw engine::NullReferenceException(std::string(what) + " has no function to call");
}

// The delegate is taken by value so that it lives in the coroutine's frame; a reference could
// dangle once the starting call has returned.
engine::Routine WaitSecondsToExecuteEnumerator(float waitSeconds, NoVarFunction function) {
    co_await engine::WaitForSeconds{waitSeconds};
    // Checked only after the wait, so an empty function throws when it is due, not when it is
    // scheduled.
    Require(function, "WaitSecondsToExecute");
    function();
}

engine::Routine WaitFramesToExecuteEnumerator(std::int32_t frames, NoVarFunction function) {
    std::int32_t i = 0;
    // With frames = 2 this suspends twice; zero or a negative count skips the loop.
    while (i < frames) {
        co_await engine::NextFrame{};
        ++i;
    }
    Require(function, "WaitFramesToExecute");
    function();
}

// Holding the shared pointer by value keeps the state alive even if the caller drops its handle.
engine::Routine ExecuteWhileRoutine(std::shared_ptr<WhileRoutine> routine) {
    for (;;) {
        // Tested on each pass because the delegates are public and may be replaced between frames.
        if (routine->WhileFunction.Empty())
            throw engine::NullReferenceException("ExecuteWhile has no condition to test");
        if (!routine->WhileFunction()) break;
        Require(routine->DoFunction, "ExecuteWhile");
        routine->DoFunction();
        co_await engine::NextFrame{};
    }
    if (routine->OnCompleteEvent) routine->OnCompleteEvent();
}

}  // namespace

engine::RoutineHandle WaitSecondsToExecute(engine::Component& mono, float waitSeconds, NoVarFunction function) {
    return mono.StartRoutine(WaitSecondsToExecuteEnumerator(waitSeconds, std::move(function)));
}

engine::RoutineHandle WaitFramesToExecute(engine::Component& mono, std::int32_t frames, NoVarFunction function) {
    return mono.StartRoutine(WaitFramesToExecuteEnumerator(frames, std::move(function)));
}

std::shared_ptr<WhileRoutine> ExecuteWhile(engine::Component& mono, NoVarFunction doFunc,
                                           ReturnBoolFunction whileFunc, NoVarFunction onEnd) {
    auto routine = std::make_shared<WhileRoutine>(mono);
    routine->DoFunction = std::move(doFunc);
    routine->WhileFunction = std::move(whileFunc);
    if (!onEnd.Empty()) routine->OnCompleteEvent.Add([onEnd] { onEnd(); });
    routine->coroutine = mono.StartRoutine(ExecuteWhileRoutine(routine));
    return routine;
}

}  // namespace Extension
}  // namespace Tovani::Coroutines

#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Delegate.h"
#include "engine/core/Exceptions.h"
#include "engine/core/NumberText.h"
#include "toolkit/Multimap.h"

namespace Tovani::Utils {

namespace detail {
// Enumerations used with a machine name their members through ToString(E), found by ADL.
template <typename T>
concept NamedEnum = requires(T v) {
    { ToString(v) } -> std::convertible_to<std::string_view>;
};

template <typename T>
std::string StateName(T state) {
    if constexpr (NamedEnum<T>) {
        return std::string(ToString(state));
    } else {
        return engine::ToText(static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(state)));
    }
}
}  // namespace detail

// Finite-state machine over an enumeration: enter / update / exit callbacks per state and optional
// transition rules. A state with at least one rule may only go where a rule points; a state without
// rules may go anywhere.
template <typename T>
class FSM {
    static_assert(std::is_enum_v<T>, "T must be an enumerated type");

public:
    using Callback = engine::Delegate<void()>;
    using StateCallback = engine::Delegate<void(T)>;

    // Returned by AddState to set a state's callbacks in one chain. Transient: it points at the
    // machine, so do not keep it beyond the set-up.
    class StateFunctionHelper {
    public:
        StateFunctionHelper(T state, FSM& machine) : _state(state), _stateMachine(&machine) {}

        // New callbacks for the current state take effect at its next entry.
        StateFunctionHelper& SetEnter(Callback enter) {
            _stateMachine->enterStates.insert_or_assign(_state, std::move(enter));
            return *this;
        }
        StateFunctionHelper& SetUpdate(Callback update) {
            _stateMachine->updateStates.insert_or_assign(_state, std::move(update));
            return *this;
        }
        StateFunctionHelper& SetExit(Callback exit) {
            _stateMachine->exitStates.insert_or_assign(_state, std::move(exit));
            return *this;
        }

    private:
        T _state;
        FSM* _stateMachine;
    };

    StateCallback EnteredState;  // after a state's enter callback, with the state current then
    StateCallback ExitedState;   // after the left state's exit callback, with the left state

    FSM() : enterCurrentState(NoOp()), updateCurrentState(NoOp()), exitCurrentState(NoOp()) {}
    // The callbacks usually point into the owner; a copy would keep calling the original's owner.
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;
    FSM(FSM&&) = default;
    FSM& operator=(FSM&&) = default;

    T CurrentState() const { return _currentState; }
    T PreviousState() const { return _previousState; }

    // Throws engine::ArgumentException when the state was added before; the machine is unchanged.
    StateFunctionHelper AddState(T state) {
        AddState(state, NoOp(), NoOp(), NoOp());
        return StateFunctionHelper(state, *this);
    }

    bool ContainsState(T state) const {
        return enterStates.contains(state) || updateStates.contains(state) || exitStates.contains(state);
    }

    void SetTransitionRule(T origin, T target) { restrictions.Add(origin, target); }

    // Only an explicit rule counts: from a state without rules this is false for every target,
    // although ChangeState would accept any of them.
    bool CanTransitionTo(T target) const { return restrictions.ContainsValue(_currentState, target); }

    // Throws engine::ArgumentException, leaving the machine as it was, when the rules refuse the
    // change or the state was never added. Enter callbacks may change state again; the nested change
    // completes inside this one.
    void ChangeState(T state) {
        if (!_firstChange && HasRestricions(_currentState) && !CanTransitionTo(state)) {
            throw engine::ArgumentException("Transition from " + detail::StateName(_currentState) + " to " +
                                            detail::StateName(state) + " is not allowed.");
        }
        // Checked up front: finding out at the lookup below would leave the old state exited.
        if (!enterStates.contains(state) || !updateStates.contains(state) || !exitStates.contains(state)) {
            throw engine::ArgumentException("State " + detail::StateName(state) +
                                            " was never added to the state machine.");
        }
        _firstChange = false;

        _previousState = _currentState;
        exitCurrentState();
        if (ExitedState) ExitedState(_currentState);

        _currentState = state;
        exitCurrentState = exitStates.at(state);
        updateCurrentState = updateStates.at(state);
        enterCurrentState = enterStates.at(state);

        // A nested change may replace the cached callback while it runs; the delegate keeps its
        // targets alive for the call.
        enterCurrentState();
        if (EnteredState) EnteredState(_currentState);
    }

    void Update() { updateCurrentState(); }

private:
    using CallbackMap = std::unordered_map<T, Callback>;

    // One no-op shared by every machine; copies share its target list.
    static const Callback& NoOp() {
        static const Callback noOp{[] {}};
        return noOp;
    }

    void AddState(T state, Callback enter, Callback update, Callback exit) {
        // Refused before anything is stored, so a duplicate leaves the machine as it was.
        if (enterStates.contains(state) || updateStates.contains(state) || exitStates.contains(state)) {
            throw engine::ArgumentException("An item with the same key has already been added. Key: " +
                                            detail::StateName(state));
        }
        enterStates.emplace(state, std::move(enter));
        updateStates.emplace(state, std::move(update));
        exitStates.emplace(state, std::move(exit));
    }

    bool HasRestricions(T state) const { return restrictions.contains(state); }

    T _currentState{};
    T _previousState{};

    Callback enterCurrentState;
    Callback updateCurrentState;
    Callback exitCurrentState;

    CallbackMap enterStates;
    CallbackMap updateStates;
    CallbackMap exitStates;
    Collection::Multimap<T, T> restrictions;

    bool _firstChange = true;
};

}  // namespace Tovani::Utils

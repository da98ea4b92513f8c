#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

class SceneObject;

// Delivers animation events: an authored method name called, without arguments, on every component
// of the animated object that has a method of that name.
class AnimationEvents {
public:
    // Returns true when `receiver` has `method` and it was called.
    using Invoker = std::function<bool(Component& receiver, std::string_view method)>;

    // Methods registered here are tried first.
    template <typename T>
    static void RegisterMethod(std::string_view method, void (T::*function)()) {
        Add(std::string(method), [function](Component& c) {
            auto* t = dynamic_cast<T*>(&c);
            if (!t) return false;
            (t->*function)();
            return true;
        });
    }
    // A further source of methods (the type registry's authored methods), consulted for components
    // that have none of that name here. Empty clears it.
    static void SetInvoker(Invoker invoker);

    // Calls `method` on each component of `target` that has it; returns how many were called.
    static int Send(SceneObject& target, std::string_view method);

private:
    static void Add(std::string method, std::function<bool(Component&)> call);
};

}  // namespace engine

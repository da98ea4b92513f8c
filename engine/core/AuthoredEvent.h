#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"

namespace engine {

// An event whose listeners partly come from authored data (a target and the name of one of its
// registered methods), partly from code at run time. Raising calls the authored listeners in their
// authored order, then the run-time ones. Removing all listeners removes only the run-time ones.
template <typename... Args>
class AuthoredEvent {
public:
    struct AuthoredListener {
        Ref<Object> target;
        std::string method;
        std::function<void(Args...)> call;  // bound by the scene loader
    };

    typename Event<Args...>::Id AddListener(std::function<void(Args...)> f) { return runtime_.Add(std::move(f)); }
    void RemoveListener(typename Event<Args...>::Id id) { runtime_.Remove(id); }
    void RemoveAllListeners() { runtime_.Clear(); }

    void AddAuthoredListener(AuthoredListener listener) { authored_.push_back(std::move(listener)); }
    const std::vector<AuthoredListener>& AuthoredListeners() const { return authored_; }
    std::size_t RuntimeListenerCount() const { return runtime_.Count(); }
    bool HasListeners() const { return !authored_.empty() || !runtime_.Empty(); }

    void Invoke(Args... args) const {
        auto authored = authored_;  // a listener may rewire the event
        for (const auto& l : authored) {
            // A listener whose target was destroyed is skipped, as the platform does.
            if (l.target.IsAlive() && l.call) l.call(args...);
        }
        runtime_.Invoke(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    std::vector<AuthoredListener> authored_;
    Event<Args...> runtime_;
};

}  // namespace engine

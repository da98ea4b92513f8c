/*
 * Keeps one program-wide list of method entries and one fallback invoker, and delivers a named
 * event to the components of an object. For each component the entries are tried in the order they
 * were added until a call returns true. The fallback is asked only when none did.
 */
#include "engine/anim/AnimationEvents.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
struct MethodEntry {
    std::string method;
    std::function<bool(Component&)> call;
};
// A function-local static is built on first use, so code that registers methods during static
// initialization finds a live list.
std::vector<MethodEntry>& Methods() {
    static std::vector<MethodEntry> methods;
    return methods;
}
AnimationEvents::Invoker& FallbackInvoker() {
    static AnimationEvents::Invoker invoker;
    return invoker;
}
}  // namespace

void AnimationEvents::Add(std::string method, std::function<bool(Component&)> call) {
    Methods().push_back({std::move(method), std::move(call)});
}

void AnimationEvents::SetInvoker(Invoker invoker) {
    FallbackInvoker() = std::move(invoker);
}

int AnimationEvents::Send(SceneObject& target, std::string_view method) {
    // A receiver may add or remove components; walk a snapshot of live handles.
    std::vector<Ref<Component>> receivers;
    for (std::size_t i = 0; i < target.ComponentCount(); ++i) receivers.emplace_back(target.ComponentAt(i));
    int called = 0;
    for (const auto& ref : receivers) {
        Component* c = ref.Get();
        if (!c) continue;
        bool handled = false;
        // Several entries can share a name, one per component type. A false return means this
        // component is of another type, so the search goes on.
        for (std::size_t m = 0; m < Methods().size() && !handled; ++m) {
            if (Methods()[m].method == method) handled = Methods()[m].call(*c);
        }
        if (!handled && FallbackInvoker()) handled = FallbackInvoker()(*c, method);
        if (handled) ++called;
    }
    return called;
}

}  // namespace engine

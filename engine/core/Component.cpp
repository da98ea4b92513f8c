/*
 * Connects a component to its owner and to the current Runtime, which is looked up on each call;
 * without one, the requests meant for it do nothing. SetEnabled records the wish and lets the
 * runtime carry out the change. Tracked memberships form a linked list headed by tracked_, whose
 * nodes live in the derived layers, so joining allocates nothing.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

Component::~Component() {
    if (onEnableCalled_)
        if (Runtime* rt = Runtime::Current()) rt->ForgetComponent(this);
}

Transform& Component::transform() const {
    return owner_->transform();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->ActiveInHierarchy() && !destroyed_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Runtime* rt = Runtime::Current();
    // The flag is already stored, so on an inactive object or before awakening only the wish is
    // recorded.
    if (!rt || !owner_ || !owner_->ActiveInHierarchy() || !awoken_) return;
    // Checking onEnableCalled_ as well keeps OnEnable and OnDisable paired when the runtime has
    // already made the change.
    if (enabled && !onEnableCalled_) {
        rt->EnableComponent(this);
    } else if (!enabled && onEnableCalled_) {
        rt->DisableComponent(this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Runtime* rt = Runtime::Current();
    if (!rt) return {};
    return rt->StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Runtime* rt = Runtime::Current()) rt->StopRoutine(handle);
}

void Component::StopAllRoutines() {
    if (Runtime* rt = Runtime::Current()) rt->StopAllRoutines(*this);
}

void Component::JoinTracked(detail::TrackedMembership& membership) {
    membership.next = tracked_;
    tracked_ = &membership;
}

void Component::LeaveTracked(detail::TrackedMembership& membership) {
    if (onEnableCalled_ && membership.slot != -1)
        if (Runtime* rt = Runtime::Current()) rt->registry_.List(membership.kind).Remove(&membership.slot);
    // Walking the links rather than the nodes lets the head and a middle node be removed by the
    // same assignment.
    for (detail::TrackedMembership** link = &tracked_; *link; link = &(*link)->next) {
        if (*link != &membership) continue;
        *link = membership.next;
        break;
    }
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates with malloc, hence std::free; if it fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (name.rfind("engine::", 0) == 0) name = name.substr(8);
    return name;
}

}  // namespace engine

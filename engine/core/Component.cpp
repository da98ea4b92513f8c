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
    if (!rt || !owner_ || !owner_->ActiveInHierarchy() || !awoken_) return;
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

void Component::JoinTrackedKind(std::uint32_t kind) {
    for (std::size_t i = 0; i < trackedCount_; ++i)
        if (tracked_[i].kind == kind) return;
    if (trackedCount_ == kMaxTrackedKinds)
        throw InvalidOperationException("A component type can be tracked under at most " +
                                        std::to_string(kMaxTrackedKinds) + " kinds");
    tracked_[trackedCount_++].kind = kind;
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (name.rfind("engine::", 0) == 0) name = name.substr(8);
    return name;
}

}  // namespace engine

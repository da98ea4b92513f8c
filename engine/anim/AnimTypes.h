#pragma once
// Defined here, not in engine_anim: the scene layer sits above this one (it knows animation curves),
// so only the program that links both may register. Call once at start-up with the other folders'.
#include <any>
#include <functional>
#include <string_view>
#include <typeindex>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// The animation controller's authored fields (a controller name must name a sound controller
// file) and animation events through the registry's authored methods.
inline void RegisterAnimTypes() {
    TypeRegistry::Global()
        .Component<AnimationController>("AnimationController")
        .Field("controller", &AnimationController::controller,
               [](const std::string& name) {
                   return name.empty() ? std::string() : AnimationLibrary::ControllerProblem(name);
               })
        .Field("speed", &AnimationController::speed);

    AnimationEvents::SetInvoker([](Component& receiver, std::string_view method) {
        const TypeInfo* info = TypeRegistry::Global().Find(std::type_index(typeid(receiver)));
        if (!info) return false;
        const MethodInfo* m = info->FindMethod(method);
        if (!m || !m->params.empty()) return false;  // animation events carry no arguments
        const auto* call = std::any_cast<std::function<void(Object*)>>(&m->binder);
        if (!call || !*call) return false;
        (*call)(&receiver);
        return true;
    });
}

}  // namespace engine

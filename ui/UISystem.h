#pragma once
#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Object.h"
#include "engine/core/TrackedComponent.h"
#include "engine/ui/Canvas.h"
#include "ui/AbstractView.h"

// Registers the views among the UI canvas's direct children by their exact class, hidden, and
// hands them out by class.
class UISystem : public engine::TrackedComponent<UISystem> {
public:
    engine::Ref<engine::Canvas> _uiCanvas;

    // The view of exactly class T; throws KeyNotFoundException when none was registered.
    template <typename T>
    T* Get() const;

    void Awake() override;

private:
    std::unordered_map<std::type_index, engine::Ref<AbstractView>> _uiViewsByType;
    [[noreturn]] static void ThrowMissing(std::type_index type);
};

template <typename T>
T* UISystem::Get() const {
    auto it = _uiViewsByType.find(std::type_index(typeid(T)));
    if (it == _uiViewsByType.end()) ThrowMissing(std::type_index(typeid(T)));
    return static_cast<T*>(it->second.Get());
}

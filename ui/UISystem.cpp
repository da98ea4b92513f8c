/*
 * Builds a lookup from a view's class to the view. Awake walks the canvas's direct children, hides
 * those that carry a view and stores them; Get then searches by class, so it finds nothing until
 * Awake has run.
 */
#include "ui/UISystem.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/SceneObject.h"

namespace {
std::string ReadableName(std::type_index type) {
    int status = 0;
    // The demangler allocates the name with malloc, hence free as the deleter; on failure the raw
    // name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
}  // namespace

void UISystem::ThrowMissing(std::type_index type) {
    throw engine::KeyNotFoundException("The given key '" + ReadableName(type) +
                                       "' was not present in the dictionary.");
}

void UISystem::Awake() {
    engine::Canvas* canvas = _uiCanvas.Get();
    if (!canvas) throw engine::NullReferenceException("UISystem: _uiCanvas is not set");
    engine::SceneObject& root = canvas->sceneObject();
    const std::size_t count = root.ChildCount();
    for (std::size_t i = 0; i < count; ++i) {
        engine::SceneObject* child = root.Child(i);
        auto* view = child->GetComponent<AbstractView>();
        if (!view) continue;
        child->SetActive(false);
        // Dereferencing gives the object's real class, not AbstractView. Get relies on that for
        // its static_cast, and asking for a base class finds no derived view.
        std::type_index type(typeid(*view));
        // One view per class: a second one ends the pass, as a map insert that fails would.
        if (_uiViewsByType.count(type))
            throw engine::ArgumentException("An item with the same key has already been added. Key: " +
                                            ReadableName(type));
        _uiViewsByType.emplace(type, view);
    }
}

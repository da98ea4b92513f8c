/*
 * Switches a scene's root objects on or off together and searches the trees below them; the
 * lifecycle calls themselves happen in SceneObject::RefreshActive.
 */
#include "engine/core/Scene.h"

#include "engine/core/Object.h"

#include <functional>

#include "engine/core/SceneObject.h"

namespace engine {

Scene::~Scene() = default;

void Scene::SetLive(bool live) {
    if (live_ == live) return;
    // Set before the roots are refreshed, because ParentChainActive reads it if an Awake calls
    // SetActive on a root.
    live_ = live;
    // Held as handles: an Awake on one root may destroy another root right away.
    std::vector<Ref<SceneObject>> roots;
    for (auto* root : Roots()) roots.emplace_back(root);
    for (auto& root : roots)
        if (root && !root->IsDestroyed()) root->RefreshActive(live_);
}

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_)
        if (!r->IsDestroyed()) out.push_back(r.get());
    return out;
}

SceneObject* Scene::Find(const std::string& name) const {
    // An object is tested before its children, so when names repeat the first in that order wins.
    std::function<SceneObject*(SceneObject*)> visit = [&](SceneObject* o) -> SceneObject* {
        if (o->Name() == name) return o;
        for (std::size_t i = 0; i < o->ChildCount(); ++i)
            if (auto* hit = visit(o->Child(i))) return hit;
        return nullptr;
    };
    for (const auto& r : roots_)
        if (auto* hit = visit(r.get())) return hit;
    return nullptr;
}

}  // namespace engine

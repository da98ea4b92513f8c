/*
 * Turns a template's parsed definition into live objects. The Instantiate overloads pass their
 * arguments to Build, the two taking a Ref after refusing an empty one. Build creates the
 * hierarchy in a temporary scene, sets the root's placement there, and then hands the root to the
 * parent or to the active scene. The runtime's active scene is switched only while the objects are
 * created.
 */
#include "engine/scene/ObjectTemplate.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/detail/Definitions.h"

namespace engine {

ObjectTemplate::ObjectTemplate(std::shared_ptr<const detail::FileDef> definition)
    : definition_(std::move(definition)) {}

ObjectTemplate::~ObjectTemplate() = default;

const std::string& ObjectTemplate::Path() const {
    return definition_->file;
}

namespace {

struct Placement {
    Vector3 position;
    Quaternion rotation;
};

// A null `placement` keeps the authored local position and rotation. A definition that yields no
// objects gives nullptr without a log line, while the other failures handled here log first.
SceneObject* Build(const ObjectTemplate& objectTemplate, SceneObject* parent, const Placement* placement) {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        Log::Error("Instantiate needs a running engine::Runtime");
        return nullptr;
    }
    // Must be read before the active scene is switched below; read later, a parentless root would
    // be moved into the staging scene and destroyed with it.
    Scene* target = parent ? parent->GetScene() : rt->ActiveScene();
    if (!target) {
        Log::Error("Instantiate of '" + objectTemplate.Path() + "': there is no active scene");
        return nullptr;
    }
    // Built off stage, so that Awake sees every field, reference and the placement already in place.
    Scene* staging = rt->CreateScene("(instantiating " + objectTemplate.Path() + ")", false);
    Scene* active = rt->ActiveScene();
    rt->SetActiveScene(staging);
    SceneObject* root = nullptr;
    try {
        detail::LoadSession session;
        auto objects = session.Create(objectTemplate.Definition(), nullptr);
        root = objects.empty() ? nullptr : objects.front();
    } catch (const std::exception& e) {
        Log::Error("Instantiate of '" + objectTemplate.Path() + "' failed: " + e.what());
        root = nullptr;
    }
    // Put back after success and after a caught exception alike, and before the root moves, so
    // code woken by the move sees the caller's active scene.
    rt->SetActiveScene(active);
    if (root) {
        if (placement) {
            // The root has no parent yet, so these local values are also its world values; passing
            // true to SetParent below goes with that.
            root->transform().SetLocalPosition(placement->position);
            root->transform().SetLocalRotation(placement->rotation);
        }
        if (parent) {
            root->SetParent(parent, placement != nullptr);
        } else {
            rt->MoveToScene(root, target);
        }
    }
    // The root has left by now, so only what stayed behind goes, such as the objects of a creation
    // that threw halfway.
    rt->DestroyScene(staging);
    return root;
}

}  // namespace

SceneObject* Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent) {
    return Build(objectTemplate, parent, nullptr);
}

SceneObject* Instantiate(const Ref<ObjectTemplate>& objectTemplate, SceneObject* parent) {
    if (!objectTemplate) {
        Log::Error("Instantiate: the object template reference is empty");
        return nullptr;
    }
    return Build(*objectTemplate, parent, nullptr);
}

SceneObject* Instantiate(const Ref<ObjectTemplate>& objectTemplate, Vector3 position,
                         const Quaternion& rotation, SceneObject* parent) {
    if (!objectTemplate) {
        Log::Error("Instantiate: the object template reference is empty");
        return nullptr;
    }
    Placement placement{position, rotation};
    return Build(*objectTemplate, parent, &placement);
}

}  // namespace engine

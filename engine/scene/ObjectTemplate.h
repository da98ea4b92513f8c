#pragma once
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class SceneObject;
namespace detail {
struct FileDef;
}

// An authored hierarchy (content/templates/*.json) that can be instantiated any number of times.
// One instance per file for the whole run: its identity (address, InstanceId, Path) is stable, so
// pools and caches may key on it.
class ObjectTemplate : public Object {
public:
    explicit ObjectTemplate(std::shared_ptr<const detail::FileDef> definition);
    ~ObjectTemplate() override;

    // The file it came from, relative to the content root ("templates/Piece.json").
    const std::string& Path() const;
    const detail::FileDef& Definition() const { return *definition_; }
    const std::shared_ptr<const detail::FileDef>& DefinitionPtr() const { return definition_; }
    // Its file changed: later instances are made from the new definition (the identity stays).
    void Replace(std::shared_ptr<const detail::FileDef> definition) { definition_ = std::move(definition); }

private:
    std::shared_ptr<const detail::FileDef> definition_;
};

// Creates the template's hierarchy under `parent` (or as a root of the active scene) with the
// authored local placement, fields and references; Awake and OnEnable run inside the call when it
// lands active. Returns the new root; nullptr (and a logged error) for an empty reference.
SceneObject* Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent = nullptr);
SceneObject* Instantiate(const Ref<ObjectTemplate>& objectTemplate, SceneObject* parent = nullptr);
// As above, with the root placed at a world position and rotation.
SceneObject* Instantiate(const Ref<ObjectTemplate>& objectTemplate, Vector3 position,
                         const Quaternion& rotation, SceneObject* parent = nullptr);

}  // namespace engine

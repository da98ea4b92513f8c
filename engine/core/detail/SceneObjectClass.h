#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

// A node of a scene: name, tag, layer, active flag, a transform, components and children.
// Roots belong to their scene; children belong to their parent.
class SceneObject : public Object {
public:
    // Created in the runtime's active scene, or under `parent`.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // The current runtime's first object with `tag` (see Runtime::FindWithTag); nullptr if none.
    static SceneObject* FindWithTag(std::string_view tag, bool includeInactive = false);
    ~SceneObject() override;

    Transform& transform() const { return *transform_; }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Activation runs Awake (first time) and OnEnable inside this call; deactivation runs OnDisable
    // and ends the routines of every component below.
    void SetActive(bool active);

    SceneObject* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(std::size_t index) const { return children_[index].get(); }
    // Reparents; with worldPositionStays the world placement is kept. nullptr makes it a root.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    // Detaches from the parent, keeping the world placement.
    void DetachFromParent() { SetParent(nullptr, true); }
    SceneObject* Root();
    bool IsChildOf(const SceneObject* ancestor) const;
    Scene* GetScene() const { return scene_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    // Depth first, this object first; inactive objects are skipped unless includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    std::size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(std::size_t i) const { return components_[i].get(); }

    // For the scene's bookkeeping and the runtime.
    bool IsDestroyed() const { return destroyed_; }

private:
    friend class Runtime;
    friend class Scene;
    friend class Component;

    explicit SceneObject(std::string name);
    Component* AttachComponent(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> transform);
    void RefreshActive(bool parentActive);
    void AssignSceneRecursive(Scene* scene);
    bool ParentChainActive() const;
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
};

// Destroys at the end of the frame, or after `delaySeconds` of game time.
void Destroy(SceneObject* object, float delaySeconds = 0);
void Destroy(Component* component, float delaySeconds = 0);
// Destroys now: OnDisable and OnDestroy run inside this call.
void DestroyImmediate(SceneObject* object);
void DestroyImmediate(Component* component);
// Moves the object's hierarchy into the keep-alive scene, which no scene change unloads.
void KeepAlive(SceneObject* object);

}  // namespace engine

/*
 * Builds and rearranges the object tree and keeps activeInHierarchy_ in step with it. An object is
 * owned by its parent's children_ or its scene's roots_, while parent_ and scene_ are plain back
 * pointers. Create, SetActive and SetParent finish in RefreshActive, which wakes, enables or
 * disables components and then descends into the children. Those callbacks may destroy or move
 * objects in mid-walk, so the walk holds Ref handles and tests them after each call. Destruction
 * and KeepAlive are passed on to the current Runtime.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string name) { SetName(std::move(name)); }

SceneObject::~SceneObject() {
    // Children first, then components, so nothing outlives what it hangs from.
    children_.clear();
    components_.clear();
}

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    Runtime* rt = Runtime::Current();
    if (!rt) throw InvalidOperationException("SceneObject::Create needs a running engine::Runtime");
    auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject* raw = object.get();
    // The object is still inactive, so this only stores the transform; its Awake comes from
    // RefreshActive below. Being attached first puts it in slot 0, where ReplaceTransform expects
    // it.
    raw->AttachComponent(std::make_unique<Transform>());
    raw->transform_ = static_cast<Transform*>(raw->components_.front().get());
    if (parent) {
        raw->scene_ = parent->scene_;
        raw->parent_ = parent;
        parent->children_.push_back(std::move(object));
        // Runs after the object is linked to its parent and scene, so Awake code can already use
        // both.
        raw->RefreshActive(parent->activeInHierarchy_);
    } else {
        Scene* scene = rt->ActiveScene();
        raw->scene_ = scene;
        scene->roots_.push_back(std::move(object));
        raw->RefreshActive(scene->IsLive());
    }
    return raw;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag, bool includeInactive) {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindWithTag(tag, includeInactive) : nullptr;
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    if (Runtime* rt = Runtime::Current()) c->creationOrder_ = rt->NextCreationOrder();
    components_.push_back(std::move(component));
    // On an inactive object the component just waits: RefreshActive calls its Awake when the
    // object first becomes active.
    if (activeInHierarchy_) {
        Runtime* rt = Runtime::Current();
        c->awoken_ = true;
        rt->Guard(c, "Awake", [c] { c->Awake(); });
        // Awake may have disabled or destroyed the component or deactivated the object, so every
        // condition is read again after it.
        if (c->enabled_ && !c->onEnableCalled_ && activeInHierarchy_ && !c->destroyed_) rt->EnableComponent(c);
    }
    return c;
}

void SceneObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
    // A specialised transform (a layout rectangle) takes over the placement of the plain one.
    Transform* old = transform_;
    transform->SetLocalPosition(old->LocalPosition());
    transform->SetLocalRotation(old->LocalRotation());
    transform->SetLocalScale(old->LocalScale());
    transform->owner_ = this;
    if (Runtime* rt = Runtime::Current()) transform->creationOrder_ = rt->NextCreationOrder();
    // Carried over so that RefreshActive does not call Awake on the replacement if the old
    // transform has already had its own.
    transform->awoken_ = old->awoken_;
    transform_ = transform.get();
    // This frees the old transform, so its values are copied and transform_ is redirected
    // beforehand.
    components_.front() = std::move(transform);
    // The children's cached poses hung from the old transform.
    for (auto& child : children_) child->transform().MarkChanged();
}

bool SceneObject::ParentChainActive() const {
    if (parent_) return parent_->activeInHierarchy_;
    // For a root, the scene's live flag takes the place of an active parent.
    return scene_ && scene_->IsLive();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // With an inactive parent, SetActive(true) only records activeSelf_; no callback runs until
    // the parent is activated and its own refresh reaches this object.
    RefreshActive(ParentChainActive());
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    // An unchanged state ends the walk here, since the children depend on this object only through
    // activeInHierarchy_.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Runtime* rt = Runtime::Current();
    Ref<SceneObject> self(this);
    if (now) {
        // Indexed, with the size read on each pass, because an Awake may add components and
        // reallocate the vector. A component added then is woken by AttachComponent, and awoken_
        // keeps this loop from waking it again.
        for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
            Component* c = components_[i].get();
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                rt->Guard(c, "Awake", [c] { c->Awake(); });
                // The handle is empty once a callback has destroyed this object; no member may be
                // touched after that.
                if (!self) return;
            }
            if (c->enabled_ && !c->onEnableCalled_ && activeInHierarchy_ && !c->destroyed_) rt->EnableComponent(c);
            if (!self) return;
        }
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->onEnableCalled_) rt->DisableComponent(c);
            // Runs for disabled components too, so deactivation ends routines whether or not
            // OnEnable was ever called.
            rt->StopAllRoutines(*c);
            if (!self) return;
        }
    }
    // A copy of handles, because callbacks may add, remove or reparent children while the loop
    // runs.
    std::vector<Ref<SceneObject>> children;
    children.reserve(children_.size());
    for (auto& child : children_) children.emplace_back(child.get());
    for (auto& child : children) {
        if (!self) return;
        // A child that has moved away was refreshed by SetParent under its new parent. The current
        // flag is passed on, not `now`, since a callback may have toggled this object meanwhile.
        if (child && child->parent_ == this) child->RefreshActive(activeInHierarchy_);
    }
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = this; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf counts the object itself, so this also rejects making an object its own parent.
    // Either case would close a loop of owners.
    if (parent && parent->IsChildOf(this))
        throw ArgumentException("Cannot make '" + Name() + "' a child of its own descendant '" + parent->Name() + "'");
    // Read before the links change, because the world pose is derived from the parent.
    Vector3 worldPos = transform_->Position();
    Quaternion worldRot = transform_->Rotation();
    Vector3 worldScale = transform_->LossyScale();

    // Take ownership out of the old place.
    std::unique_ptr<SceneObject> self;
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    // Ownership is moved out before the erase; otherwise erasing the slot would delete this
    // object.
    self = std::move(*it);
    from.erase(it);

    parent_ = parent;
    Scene* newScene = parent ? parent->scene_ : scene_;
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        newScene->roots_.push_back(std::move(self));
    }
    if (newScene != scene_) AssignSceneRecursive(newScene);
    // Needed even if no local value changes below, as the cached world pose still comes from the
    // old parent.
    transform_->MarkChanged();

    if (worldPositionStays) {
        if (parent) {
            Transform& pt = parent->transform();
            transform_->SetLocalPosition(pt.InverseTransformPoint(worldPos));
            transform_->SetLocalRotation((pt.Rotation().Inverse() * worldRot).Normalized());
            Vector3 ps = pt.LossyScale();
            // World scale 3 under a parent scale of 2 gives local scale 1.5. An axis the parent
            // flattens to 0 gets 0 instead of a division by zero.
            transform_->SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                       ps.z != 0 ? worldScale.z / ps.z : 0});
        } else {
            transform_->SetLocalPosition(worldPos);
            transform_->SetLocalRotation(worldRot);
            transform_->SetLocalScale(worldScale);
        }
    }
    // Moving between two active parents leaves the state as it was, so no lifecycle calls run.
    RefreshActive(ParentChainActive());
}

void Destroy(SceneObject* object, float delaySeconds) {
    if (!object) return;
    if (Runtime* rt = Runtime::Current()) rt->ScheduleDestroy(object, true, delaySeconds);
}

void Destroy(Component* component, float delaySeconds) {
    if (!component) return;
    if (Runtime* rt = Runtime::Current()) rt->ScheduleDestroy(component, false, delaySeconds);
}

void DestroyImmediate(SceneObject* object) {
    if (!object) return;
    if (Runtime* rt = Runtime::Current()) rt->DestroyObjectNow(object);
}

void DestroyImmediate(Component* component) {
    if (!component) return;
    if (Runtime* rt = Runtime::Current()) rt->DestroyComponentNow(component);
}

void KeepAlive(SceneObject* object) {
    if (!object) return;
    // The root is what moves, so passing a child takes its whole tree along.
    if (Runtime* rt = Runtime::Current()) rt->MoveToScene(object->Root(), rt->KeepAliveScene());
}

void SceneObject::AssignSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->AssignSceneRecursive(scene);
}

}  // namespace engine

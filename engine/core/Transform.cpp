#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace engine {

Transform* Transform::Parent() const {
    SceneObject* p = sceneObject().Parent();
    return p ? &p->transform() : nullptr;
}

std::size_t Transform::ChildCount() const { return sceneObject().ChildCount(); }

Transform* Transform::GetChild(std::size_t index) const { return &sceneObject().Child(index)->transform(); }

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = Vector3::Scale(localScale_, local);
    p = localRotation_ * p + localPosition_;
    Transform* parent = Parent();
    return parent ? parent->TransformPoint(p) : p;
}

static Vector3 SafeDivide(Vector3 v, Vector3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Transform* parent = Parent();
    Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    return SafeDivide(localRotation_.Inverse() * (inParent - localPosition_), localScale_);
}

Vector3 Transform::Position() const {
    Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    Transform* parent = Parent();
    localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
    Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    Transform* parent = Parent();
    localRotation_ = parent ? (parent->Rotation().Inverse() * world).Normalized() : world;
}

Vector3 Transform::LossyScale() const {
    Transform* parent = Parent();
    return parent ? Vector3::Scale(parent->LossyScale(), localScale_) : localScale_;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    Transform* parent = Parent();
    return parent ? parent->LocalToWorldMatrix() * local : local;
}

}  // namespace engine

/*
 * Keeps a transform's local placement and caches the world pose derived from it and its parents.
 * Setters mark the cache stale down through the children, and Refresh rebuilds it from the
 * parent's pose. Point conversions skip the cache and walk the parent chain. The hierarchy itself
 * belongs to SceneObject; Parent and GetChild only look it up there.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// Stamps only ever need to differ from earlier ones, so one counter serves every runtime; it holds
// no state a run could observe beyond that.
std::uint64_t g_lastStamp = 0;
}  // namespace

Transform* Transform::Parent() const {
    SceneObject* owner = Owner();
    SceneObject* p = owner ? owner->Parent() : nullptr;
    return p ? &p->transform() : nullptr;
}

std::size_t Transform::ChildCount() const { return sceneObject().ChildCount(); }

Transform* Transform::GetChild(std::size_t index) const { return &sceneObject().Child(index)->transform(); }

void Transform::SetLocalPosition(Vector3 p) {
    // Setting an equal value returns early, so the cached poses of the subtree stay valid.
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    if (q == localRotation_) return;
    localRotation_ = q;
    MarkChanged();
}

void Transform::SetLocalScale(Vector3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkChanged();
}

void Transform::MarkChanged() {
    // Stopping here relies on everything below a stale transform being stale already. Refresh
    // therefore asks for the parent's World() before it clears its own flag.
    if (stale_) return;
    stale_ = true;
    SceneObject* owner = Owner();
    if (!owner) return;
    for (std::size_t i = 0, n = owner->ChildCount(); i < n; ++i) owner->Child(i)->transform().MarkChanged();
}

void Transform::Refresh() const {
    if (!world_) world_ = std::make_unique<WorldPose>();
    WorldPose& pose = *world_;
    const Transform* parent = Parent();
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent) {
        const WorldPose& above = parent->World();
        pose.matrix = above.matrix * local;
        pose.rotation = above.rotation * localRotation_;
        // Multiplied axis by axis, so skew from rotated, unevenly scaled parents shows up only in
        // the matrix.
        pose.lossyScale = Vector3::Scale(above.lossyScale, localScale_);
        // Through the parents' own placements rather than the matrix, as the uncached pose was.
        pose.position = parent->TransformPoint(localPosition_);
    } else {
        pose.matrix = local;
        pose.rotation = localRotation_;
        pose.lossyScale = localScale_;
        pose.position = localPosition_;
    }
    pose.stamp = ++g_lastStamp;
    stale_ = false;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotation, then offset: with scale 2, no rotation and position (5, 0, 0), the
    // point (1, 0, 0) becomes (7, 0, 0) in the parent's space.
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
    // The parents are undone first, outermost first, then this transform's steps in reverse: 7 - 5
    // = 2, divided by scale 2, gives 1 again. An axis with zero scale yields 0.
    Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    return SafeDivide(localRotation_.Inverse() * (inParent - localPosition_), localScale_);
}

void Transform::SetPosition(Vector3 world) {
    Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quaternion& world) {
    Transform* parent = Parent();
    // World rotation is parent times local, so the parent's inverse goes on the left; normalizing
    // removes the rounding error of the product.
    SetLocalRotation(parent ? (parent->Rotation().Inverse() * world).Normalized() : world);
}

}  // namespace engine

#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/detail/ComponentClass.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Placement of a scene object relative to its parent: position, rotation, scale.
//
// The world pose is cached: a change marks this transform and everything below it stale, and the
// next read recomputes it from the (cached) parent. ChangeStamp() tells mirrors (physics bodies,
// renderers) whether the world pose may have moved since they last looked.
class Transform : public Component {
public:
    Transform() { ExcludeFromFrameCalls(); }
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    // Degrees, each in [0, 360), applied z, then x, then y.
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 Position() const { return World().position; }
    void SetPosition(Vector3 world);
    Quaternion Rotation() const { return World().rotation; }
    void SetRotation(const Quaternion& world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 LossyScale() const { return World().lossyScale; }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }

    const Matrix4x4& LocalToWorldMatrix() const { return World().matrix; }
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

    // Differs from any earlier value it returned once this transform, an ancestor or the parent
    // chain itself has changed; equal values mean the world pose is the one seen then. Never 0.
    std::uint64_t ChangeStamp() const { return World().stamp; }

    Transform* Parent() const;
    std::size_t ChildCount() const;
    Transform* GetChild(std::size_t index) const;

private:
    friend class SceneObject;

    struct WorldPose {
        Matrix4x4 matrix;
        Quaternion rotation;
        Vector3 position;
        Vector3 lossyScale{1, 1, 1};
        std::uint64_t stamp = 0;
    };
    const WorldPose& World() const {
        if (stale_) Refresh();
        return *world_;
    }
    void Refresh() const;
    // Marks this transform and its descendants stale. A stale transform's descendants are all
    // stale already (refreshing one refreshes its parents first), so the walk stops there.
    void MarkChanged();

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    // Made on the first read: most transforms of a big scene are never asked for their world pose
    // in a frame, and the pose is larger than everything else a transform holds.
    mutable std::unique_ptr<WorldPose> world_;
    mutable bool stale_ = true;
};

}  // namespace engine

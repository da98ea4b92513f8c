/*
 * Picks the virtual camera in charge and moves the real camera to it, at once or over a blend.
 * Each LateUpdate asks for the live one afresh, and a change either cuts or stores the present
 * pose as the start of a blend. The target pose is read again on each frame of a blend, so a
 * virtual camera that moves meanwhile is still met at the end.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

VirtualCamera* VirtualCamera::Live() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    VirtualCamera* best = nullptr;
    // Enabling order: at equal priority the later one wins.
    for (VirtualCamera* v : rt->Tracked<VirtualCamera>()) {
        if (!v->IsActiveAndEnabled()) continue;
        if (!best || v->priority >= best->priority) best = v;
    }
    return best;
}

CameraBrain::Pose CameraBrain::PoseOf(const VirtualCamera& v) const {
    return {v.transform().Position(), v.transform().Rotation(), v.orthographicSize, v.fieldOfView};
}

void CameraBrain::Apply(const Pose& p) {
    transform().SetPosition(p.position);
    transform().SetRotation(p.rotation);
    if (Camera* c = GetComponent<Camera>()) {
        c->orthographicSize = p.orthographicSize;
        c->fieldOfView = p.fieldOfView;
    }
}

void CameraBrain::LateUpdate() {
    VirtualCamera* live = VirtualCamera::Live();
    if (!live) {
        // Nothing to follow: the camera stays where it is.
        current_ = nullptr;
        // As started_ stays set, the next camera to come live is blended to, even if it is the one
        // that was lost.
        blending_ = false;
        return;
    }
    if (live != current_.Get()) {
        const bool first = !started_;
        started_ = true;
        current_ = live;
        // The first live camera is taken without a blend, since the starting pose is no shot worth
        // leaving slowly.
        if (first || blendStyle == CameraBlendStyle::Cut || blendTime <= 0) {
            blending_ = false;
        } else {
            // From wherever the camera is now, mid-blend included.
            Camera* c = GetComponent<Camera>();
            from_ = {transform().Position(), transform().Rotation(),
                     c ? c->orthographicSize : live->orthographicSize,
                     c ? c->fieldOfView : live->fieldOfView};
            blending_ = true;
            elapsed_ = 0;
        }
    }
    const Pose to = PoseOf(*live);
    if (!blending_) {
        Apply(to);
        return;
    }
    elapsed_ += Time::DeltaTime();
    float t = std::clamp(elapsed_ / blendTime, 0.0f, 1.0f);
    // Slow at both ends: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they are.
    if (blendStyle == CameraBlendStyle::EaseInOut) t = t * t * (3 - 2 * t);
    Apply({Vector3::Lerp(from_.position, to.position, t), Quaternion::Slerp(from_.rotation, to.rotation, t),
           from_.orthographicSize + (to.orthographicSize - from_.orthographicSize) * t,
           from_.fieldOfView + (to.fieldOfView - from_.fieldOfView) * t});
    // Tested after Apply, so the last step of the blend has already used t = 1.
    if (elapsed_ >= blendTime) blending_ = false;
}

}  // namespace engine

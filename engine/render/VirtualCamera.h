#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/core/TrackedComponent.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;

// A camera placement the real camera can take: its own transform's pose and a lens. The live one
// is the enabled virtual camera of an active object with the highest priority (at equal priority,
// the one enabled last); a CameraBrain on the real camera follows it.
class VirtualCamera : public TrackedComponent<VirtualCamera> {
public:
    VirtualCamera() { ExcludeFromFrameCalls(); }

    std::int32_t priority = 10;
    float orthographicSize = 5;  // lens, used when the camera is orthographic
    float fieldOfView = 60;      // lens, used when it is perspective

    static VirtualCamera* Live();
    bool IsLive() const { return Live() == this; }
};

enum class CameraBlendStyle : std::int32_t { Cut = 0, EaseInOut = 1, Linear = 2 };

// Puts the live virtual camera's pose and lens on the camera of its object each frame (after
// LateUpdate of the others). When the live one changes, for example because its object was
// switched off, it blends from where the camera was to the new live one over `blendTime` game seconds.
class CameraBrain : public Component {
public:
    float blendTime = 2;
    CameraBlendStyle blendStyle = CameraBlendStyle::EaseInOut;

    VirtualCamera* ActiveVirtualCamera() const { return current_.Get(); }
    bool IsBlending() const { return blending_; }
    // 0 at the start of a blend, 1 once done.
    float BlendProgress() const { return blending_ ? elapsed_ / blendTime : 1.0f; }

    void LateUpdate() override;

private:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        float orthographicSize = 5, fieldOfView = 60;
    };
    void Apply(const Pose& p);
    Pose PoseOf(const VirtualCamera& v) const;
    Ref<VirtualCamera> current_;
    bool started_ = false;
    bool blending_ = false;
    float elapsed_ = 0;
    Pose from_;
};

}  // namespace engine

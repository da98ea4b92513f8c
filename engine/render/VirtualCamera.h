#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/core/TrackedComponent.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;

// What a view must show whatever the screen's shape: world boxes, each kept inside its part of
// the viewport, with a margin all round.
struct ViewFraming {
    struct Part {
        Bounds subject;         // world
        Rect area{0, 0, 1, 1};  // viewport part the subject stays inside (clear of a HUD's bars)
    };
    std::vector<Part> parts;
    float margin = 0.04f;  // kept clear around each subject, in parts of the view's shorter side
    // The authored view's shape (width over height), 0 for none: its width, at the authored lens,
    // stays in every view, so that a narrower screen shows all that the design's screen shows and
    // a screen of the design's shape shows the authored view itself (when the parts allow).
    float designAspect = 0;
};

// A camera placement with its lens.
struct CameraLens {
    Vector3 position;
    Quaternion rotation;
    float orthographicSize = 5, fieldOfView = 60;
    float zoom = 1;  // the lens over the authored one: what the camera's own children grow by
};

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

    // Framing, set at run time by whoever knows what the view is for; while none is set, the
    // authored pose and lens are the view on every screen.
    void SetFraming(const ViewFraming& framing) { framing_ = framing; }
    void ClearFraming() { framing_.reset(); }
    const std::optional<ViewFraming>& Framing() const { return framing_; }

    // The view this camera gives `camera` (its aspect, its kind). A framed orthographic view
    // keeps the authored direction and stays as close to the authored place as the parts allow,
    // showing them as large as the screen's shape allows: on a tall screen the width decides, on a
    // wide one the height. Perspective cameras, and no camera, get the authored lens.
    CameraLens LensFor(const Camera* camera) const;

private:
    std::optional<ViewFraming> framing_;
};

// Where an orthographic view of `aspect` must sit, with what half height, for `framing` to hold,
// looking along `rotation` from the authored `position` and half height `designSize` (the view
// moves only across its own axes).
CameraLens FrameOrthographic(const ViewFraming& framing, Vector3 position, Quaternion rotation, float designSize,
                             float aspect);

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

    // A short shake of the view across its own axes, on top of whatever it follows: `amplitude`
    // metres at first, dying away over `seconds` of game time. A stronger shake replaces a weaker.
    void Shake(float amplitude, float seconds);
    // Where the shake has the view now, across the view's right and up axes (metres).
    Vector3 ShakeOffset() const;

    void LateUpdate() override;

private:
    using Pose = CameraLens;
    void Apply(const Pose& p);
    Pose PoseOf(const VirtualCamera& v) const;
    Ref<VirtualCamera> current_;
    bool started_ = false;
    bool blending_ = false;
    float elapsed_ = 0;
    Pose from_;
    float shakeAmplitude_ = 0, shakeSeconds_ = 0, shakeAge_ = 0;
};

}  // namespace engine

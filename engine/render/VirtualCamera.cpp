#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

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

CameraLens VirtualCamera::LensFor(const Camera* camera) const {
    const CameraLens authored{transform().Position(), transform().Rotation(), orthographicSize, fieldOfView};
    if (!framing_ || framing_->parts.empty() || !camera || !camera->orthographic) return authored;
    CameraLens framed =
        FrameOrthographic(*framing_, authored.position, authored.rotation, orthographicSize, camera->Aspect());
    framed.fieldOfView = fieldOfView;
    if (orthographicSize > 0) framed.zoom = framed.orthographicSize / orthographicSize;
    return framed;
}

namespace {
// One axis of the view: a subject [lo, hi] (from the authored position, along the axis) inside its
// area [a0, a1] (parts of the view, 0..1), with the margin or without, the view being span x h long.
struct AxisNeed {
    float lo, hi, a0 = 0, a1 = 1;
    bool margin = true;
};

// The smallest half height h for which one centre keeps every subject inside its area with its
// margin (m x h a side): for every pair, hi_i - lo_j <= h (span (a1_i - a0_j) - m_i - m_j).
float HalfHeightFor(const std::vector<AxisNeed>& needs, float span, float m) {
    float h = 0;
    for (const AxisNeed& i : needs)
        for (const AxisNeed& j : needs) {
            const float room = span * (i.a1 - j.a0) - (i.margin ? m : 0) - (j.margin ? m : 0);
            const float need = i.hi - j.lo;
            if (need > 0 && room > 0) h = std::max(h, need / room);
        }
    return h;
}

// The centre for half height h nearest the authored one (0) that every part allows.
float CentreFor(const std::vector<AxisNeed>& needs, float span, float m, float h) {
    float least = -std::numeric_limits<float>::max(), most = std::numeric_limits<float>::max();
    for (const AxisNeed& n : needs) {
        const float clear = n.margin ? m * h : 0;
        least = std::max(least, n.hi - (n.a1 - 0.5f) * span * h + clear);
        most = std::min(most, n.lo - (n.a0 - 0.5f) * span * h - clear);
    }
    if (least > most) return (least + most) / 2;  // only rounding keeps them apart at the h found
    return std::clamp(0.0f, least, most);
}
}  // namespace

CameraLens FrameOrthographic(const ViewFraming& framing, Vector3 position, Quaternion rotation, float designSize,
                             float aspect) {
    const Vector3 right = rotation * Vector3::Right(), up = rotation * Vector3::Up();
    std::vector<AxisNeed> across, along;
    for (const ViewFraming::Part& part : framing.parts) {
        // The subject as the view sees it: its box's corners across the view's axes.
        float left = std::numeric_limits<float>::max(), rightmost = -left, bottom = left, top = -left;
        const Vector3 lo = part.subject.Min(), hi = part.subject.Max();
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            const float x = Vector3::Dot(corner - position, right), y = Vector3::Dot(corner - position, up);
            left = std::min(left, x);
            rightmost = std::max(rightmost, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
        const Rect& a = part.area;
        across.push_back({left, rightmost, a.x, a.x + a.width});
        along.push_back({bottom, top, a.y, a.y + a.height});
    }
    if (framing.designAspect > 0 && designSize > 0) {
        const float half = designSize * framing.designAspect;
        across.push_back({-half, half, 0, 1, false});
    }
    // The view is 2h x aspect wide and 2h high; the margin is a part of its shorter side, 2h x min(aspect, 1).
    const float m = 2 * std::max(0.0f, framing.margin) * std::min(aspect, 1.0f);
    constexpr float kSmallest = 1e-3f;
    const float h = std::max({kSmallest, HalfHeightFor(across, 2 * aspect, m), HalfHeightFor(along, 2, m)});
    const float dx = CentreFor(across, 2 * aspect, m, h), dy = CentreFor(along, 2, m, h);
    return {position + right * dx + up * dy, rotation, h, 60, 1};
}

CameraBrain::Pose CameraBrain::PoseOf(const VirtualCamera& v) const {
    return v.LensFor(GetComponent<Camera>());
}

void CameraBrain::Shake(float amplitude, float seconds) {
    if (!(amplitude > 0) || !(seconds > 0)) return;
    const Vector3 now = ShakeOffset();
    if (now.Magnitude() > amplitude && shakeAge_ < shakeSeconds_) return;
    shakeAmplitude_ = amplitude;
    shakeSeconds_ = seconds;
    shakeAge_ = 0;
}

Vector3 CameraBrain::ShakeOffset() const {
    if (shakeAge_ >= shakeSeconds_ || !(shakeSeconds_ > 0)) return {};
    // Two incommensurate wobbles a side, fading out with the square of the time left: the same
    // shake every time (no random draw), so a replay sees what the player saw.
    const float left = 1 - shakeAge_ / shakeSeconds_, a = shakeAmplitude_ * left * left, t = shakeAge_;
    return {a * (0.7f * std::sin(t * 61.0f) + 0.3f * std::sin(t * 97.0f + 1.3f)),
            a * (0.7f * std::sin(t * 53.0f + 0.7f) + 0.3f * std::sin(t * 89.0f + 2.1f)), 0};
}

void CameraBrain::Apply(const Pose& p) {
    const Vector3 shake = ShakeOffset();
    transform().SetPosition(p.position + p.rotation * shake);
    transform().SetRotation(p.rotation);
    // What hangs from the camera (a backdrop) keeps filling the view when framing widens it; the
    // view itself ignores the camera's scale.
    const Vector3 scale{p.zoom, p.zoom, 1};
    if (transform().LocalScale() != scale) transform().SetLocalScale(scale);
    if (Camera* c = GetComponent<Camera>()) {
        c->orthographicSize = p.orthographicSize;
        c->fieldOfView = p.fieldOfView;
    }
}

void CameraBrain::LateUpdate() {
    if (shakeAge_ < shakeSeconds_) shakeAge_ += Time::DeltaTime();
    VirtualCamera* live = VirtualCamera::Live();
    if (!live) {
        // Nothing to follow: the camera stays where it is.
        current_ = nullptr;
        blending_ = false;
        return;
    }
    if (live != current_.Get()) {
        const bool first = !started_;
        started_ = true;
        current_ = live;
        if (first || blendStyle == CameraBlendStyle::Cut || blendTime <= 0) {
            blending_ = false;
        } else {
            // From wherever the camera is now, mid-blend included.
            Camera* c = GetComponent<Camera>();
            from_ = {transform().Position() - transform().Rotation() * ShakeOffset(), transform().Rotation(),
                     c ? c->orthographicSize : live->orthographicSize,
                     c ? c->fieldOfView : live->fieldOfView, transform().LocalScale().x};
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
    if (blendStyle == CameraBlendStyle::EaseInOut) t = t * t * (3 - 2 * t);
    Apply({Vector3::Lerp(from_.position, to.position, t), Quaternion::Slerp(from_.rotation, to.rotation, t),
           from_.orthographicSize + (to.orthographicSize - from_.orthographicSize) * t,
           from_.fieldOfView + (to.fieldOfView - from_.fieldOfView) * t, from_.zoom + (to.zoom - from_.zoom) * t});
    if (elapsed_ >= blendTime) blending_ = false;
}

}  // namespace engine

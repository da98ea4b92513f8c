/*
 * Picks the cameras to render with and converts points between world, viewport and screen space.
 * PixelRect is the base: it gives the aspect ratio, which the projection matrix and the viewport
 * conversions use, and the offset and size for the screen conversions. Nothing is cached, so each
 * call reads the present transform, fields and target size. FrustumPlanes combines the two
 * matrices for IsVisible. The camera selection goes through the current Runtime and finds nothing
 * without one.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// The run's SetMain choice.
struct MainCameraChoice {
    Ref<Camera> camera;
};
}  // namespace

// A chosen camera that is disabled is passed over but not forgotten: the tag search stands in, and
// the choice counts again once it is enabled.
Camera* Camera::Main() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    if (Camera* c = rt->State<MainCameraChoice>().camera.Get(); c && c->IsActiveAndEnabled()) return c;
    for (Camera* c : rt->Tracked<Camera>())
        if (c->sceneObject().CompareTag("MainCamera") && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

void Camera::SetMain(Camera* camera) {
    if (Runtime* rt = Runtime::Current()) rt->State<MainCameraChoice>().camera = camera;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    Runtime* rt = Runtime::Current();
    if (!rt) return out;
    for (Camera* c : rt->Tracked<Camera>())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    // Stable: at equal depth, the enabling order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Rect Camera::PixelRect() const {
    float w =
        targetTexture ? static_cast<float>(targetTexture->Width()) : static_cast<float>(Screen::Width());
    float h =
        targetTexture ? static_cast<float>(targetTexture->Height()) : static_cast<float>(Screen::Height());
    // The edges are clamped, not the size, so a rectangle hanging off the target loses only the
    // outside part: x -0.25 with width 0.5 gives edges 0 and 0.25, which is 100 pixels of a 400
    // pixel target.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {std::round(x0 * w), std::round(y0 * h), std::round((x1 - x0) * w), std::round((y1 - y0) * h)};
}

int Camera::PixelWidth() const {
    // At least one pixel, so that Aspect never divides by zero when the rectangle is empty.
    return std::max(1, static_cast<int>(PixelRect().width));
}
int Camera::PixelHeight() const {
    return std::max(1, static_cast<int>(PixelRect().height));
}
float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = transform();
    // The object's scale is left out, so scaling it does not distort the view. A point 5 units
    // ahead has z 5 after the inverse and -5 after the flip.
    Matrix4x4 placement = Matrix4x4::TRS(t.Position(), t.Rotation(), {1, 1, 1});
    return Matrix4x4::Scale({1, 1, -1}) * placement.Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float a = Aspect();
    // The size is half the height, so size 5 at aspect 0.5 shows 2.5 units to each side.
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 v = WorldToCameraMatrix().MultiplyPoint(world);  // GL eye space: in front is -z
    const float dist = -v.z;
    float nx, ny;
    if (orthographic) {
        nx = v.x / (orthographicSize * Aspect());
        ny = v.y / orthographicSize;
    } else {
        const float t = std::tan(fieldOfView * Mathf::Deg2Rad / 2);
        // Keeps a point in the camera's own plane from dividing by zero; the returned z is still
        // 0. Behind the camera the distance is negative and x and y come out mirrored, so callers
        // must check z.
        const float d = dist != 0 ? dist : 1e-6f;
        nx = v.x / (d * t * Aspect());
        ny = v.y / (d * t);
    }
    return {(nx + 1) / 2, (ny + 1) / 2, dist};
}

// Undoes WorldToViewportPoint, with vp.z as the distance ahead. In perspective a distance of 0
// gives the camera's position whatever x and y are.
Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    const float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1, dist = vp.z;
    Vector3 eye;
    if (orthographic) {
        eye = {nx * orthographicSize * Aspect(), ny * orthographicSize, -dist};
    } else {
        const float t = std::tan(fieldOfView * Mathf::Deg2Rad / 2);
        eye = {nx * dist * t * Aspect(), ny * dist * t, -dist};
    }
    return WorldToCameraMatrix().Inverse().MultiplyPoint(eye);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = PixelRect();
    return {(s.x - r.x) / std::max(1.0f, r.width), (s.y - r.y) / std::max(1.0f, r.height), s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

std::array<Plane, 6> Camera::FrustumPlanes() const {
    // Gribb-Hartmann extraction from the combined matrix.
    Matrix4x4 m = ProjectionMatrix() * WorldToCameraMatrix();
    auto row = [&](int r) { return std::array<float, 4>{m.At(r, 0), m.At(r, 1), m.At(r, 2), m.At(r, 3)}; };
    auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x <= w in clip space, so w + x >= 0 gives the left plane and w
    // - x >= 0 the right. Dividing by the normal's length turns the distance into world units.
    auto make = [](std::array<float, 4> a, std::array<float, 4> b, float sign) {
        Plane p;
        Vector3 n{a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2]};
        float d = a[3] + sign * b[3];
        float len = n.Magnitude();
        if (len > 0) {
            n = n / len;
            d /= len;
        }
        p.normal = n;
        p.distance = d;
        return p;
    };
    return {make(r3, r0, 1),  make(r3, r0, -1), make(r3, r1, 1),
            make(r3, r1, -1), make(r3, r2, 1),  make(r3, r2, -1)};
}

// Rejects a box only when it lies wholly behind one plane, so a box outside near a frustum corner
// can still count as visible.
bool Camera::IsVisible(const Bounds& b) const {
    for (const Plane& p : FrustumPlanes()) {
        // The box corner farthest along the plane's normal.
        Vector3 c{b.center.x + (p.normal.x >= 0 ? b.extents.x : -b.extents.x),
                  b.center.y + (p.normal.y >= 0 ? b.extents.y : -b.extents.y),
                  b.center.z + (p.normal.z >= 0 ? b.extents.z : -b.extents.z)};
        if (p.GetDistanceToPoint(c) < 0) return false;
    }
    return true;
}

}  // namespace engine

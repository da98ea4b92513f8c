#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/core/TrackedComponent.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderingTypes.h"

namespace engine {

class RenderTexture;
struct Bounds;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// A plane n·p + d = 0 with n pointing into the frustum.
struct Plane {
    Vector3 normal;
    float distance = 0;
    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
};

// Looks along its transform's forward (+z). Viewport coordinates run 0..1 from the bottom left of
// the camera's rectangle; their z is the distance in world units in front of the camera.
class Camera : public TrackedComponent<Camera> {
public:
    Camera() { ExcludeFromFrameCalls(); }

    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    std::int32_t cullingMask = -1;           // layers drawn, bit per layer
    float depth = 0;                         // cameras draw from low to high depth
    Rect rect{0, 0, 1, 1};                   // normalised viewport rectangle on the screen
    RenderTexture* targetTexture = nullptr;  // transient: the owner keeps it alive

    // The camera set with SetMain, else the first enabled camera tagged "MainCamera".
    static Camera* Main();
    static void SetMain(Camera* camera);
    // Enabled cameras of active objects, by depth (then enabling order).
    static std::vector<Camera*> AllCameras();

    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;
    // OpenGL clip space: the view flips z so that +z (forward) becomes GL's -z.
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const {
        return ViewportToScreenPoint(WorldToViewportPoint(world));
    }
    Vector3 ScreenToWorldPoint(Vector3 screen) const {
        return ViewportToWorldPoint(ScreenToViewportPoint(screen));
    }

    // Left, right, bottom, top, near, far.
    std::array<Plane, 6> FrustumPlanes() const;
    bool IsVisible(const Bounds& bounds) const;
};

}  // namespace engine

/*
 * Drives a masked bar toward Progress. Awake finds the mask and its images by their order in the
 * hierarchy and takes the bar's size from the mask; Update then sizes, colours and fills them
 * every frame. The smoothed _currentProgress sets only the fill's width, while the events go by
 * Progress itself, so listeners hear of a change before the fill has glided there.
 */
#include "ui/ProgressBarBehavior.h"

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Smoothing.h"
#include "engine/core/Time.h"
#include "ui/PercentageText.h"

namespace Tovani::UI {

namespace {
// Depth first through objects switched on below `o`: the hierarchy may still be waking up, so
// activeSelf is what counts, not activeInHierarchy.
template <typename T>
void CollectActive(engine::SceneObject& o, std::vector<T*>& out, bool firstOnly) {
    for (T* c : o.GetComponents<T>()) {
        out.push_back(c);
        if (firstOnly) return;
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        engine::SceneObject* child = o.Child(i);
        if (!child->ActiveSelf()) continue;
        CollectActive(*child, out, firstOnly);
        // Ends the whole search once something is found; this relies on `out` being empty when the
        // search began.
        if (firstOnly && !out.empty()) return;
    }
}

void SetSize(engine::Image* img, float w, float h) {
    if (!img) return;
    if (auto* rt = img->rectTransform()) rt->SetSize({w, h});
}
}  // namespace

void ProgressBarBehavior::Awake() {
    // Starting level with the target, the bar does not glide up from 0, and its initial value
    // raises no onProgress.
    _previousProgress = _currentProgress = Progress;
    std::vector<engine::Mask*> masks;
    CollectActive(sceneObject(), masks, true);
    engine::Mask* mask = masks.empty() ? nullptr : masks.front();
    _progressMask = mask;
    if (!mask)
        throw engine::NullReferenceException("ProgressBarBehavior: no mask below " + sceneObject().Name());
    _maskImage = mask->GetComponent<engine::Image>();
    std::vector<engine::Image*> images;
    CollectActive(mask->sceneObject(), images, false);
    // The mask's own image comes first, then border, background and fill.
    if (images.size() < 4)
        throw engine::ArgumentOutOfRangeException(
            "ProgressBarBehavior: index out of range: " + std::to_string(images.size()) +
            " images below the mask of " + sceneObject().Name() + ", 4 needed");
    // The order alone decides each image's role: an image whose object is switched off is not
    // collected, and those after it move up one place.
    _borderImage = images[1];
    _bgImage = images[2];
    _fillImage = images[3];
    _fillRect = &engine::EnsureRectTransform(images[3]->sceneObject());
    // Read only here. Update writes _width and _height back onto the mask every frame, so a later
    // resize has to go through these two fields.
    if (engine::Image* m = _maskImage.Get()) {
        engine::Vector2 size = engine::EnsureRectTransform(m->sceneObject()).Size();
        _width = size.x;
        _height = size.y;
    }
    ready_ = true;
}

void ProgressBarBehavior::Update() {
    if (!ready_) return;  // creation failed: the bar does not work
    SetSize(_maskImage.Get(), _width, _height);
    SetSize(_bgImage.Get(), _width, _height);
    // With a _borderSize of 1, a 300 by 40 mask gets a 320 by 60 border.
    SetSize(_borderImage.Get(), _width + 20 * _borderSize, _height + 20 * _borderSize);
    // _smoothVelocity carries the glide's speed from one frame to the next; when not playing, the
    // fill jumps straight to the target.
    if (engine::Application::IsPlaying())
        _currentProgress = engine::SmoothDamp(_currentProgress, Progress, _smoothVelocity, _smoothTime,
                                              engine::Time::DeltaTime());
    else
        _currentProgress = Progress;
    if (_fillImage && _progressMask) {
        _fillImage->color = _tint;
        // At a width of 300 and a progress of 0.25 the fill is 75 wide. Nothing here clamps the
        // progress to 0..1.
        SetSize(_fillImage.Get(), _width * _currentProgress, _height);
    }
    // The latch raises the event once per filling: staying at 1 is silent, but dropping to 0.9 and
    // coming back raises it again. On the frame that fills the bar, onProgressFull comes before
    // onProgress.
    if (Progress >= 1 && !endReached) {
        endReached = true;
        onProgressFull.Invoke();
    }
    if (Progress < 1) endReached = false;
    // Compared once a frame, so of several changes between two updates only the last is reported.
    if (Progress != _previousProgress) {
        _previousProgress = Progress;
        onProgress.Invoke(Progress);
        onPercentage.Invoke(PercentageText(Progress));
    }
    if (engine::Image* bg = _bgImage.Get()) bg->color = _background;
    if (engine::Image* border = _borderImage.Get()) border->color = _border;
}

}  // namespace Tovani::UI

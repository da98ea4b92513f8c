/*
 * Drives a bar toward a target: SetProgress stores the target and raises the full event at once,
 * while Update moves the displayed fill and reports target changes.
 */
#include "ui/FillProgressBar.h"

#include "engine/core/Application.h"
#include "engine/math/Smoothing.h"
#include "engine/core/Time.h"
#include "ui/PercentageText.h"

namespace Tovani::UI {

void FillProgressBar::SetProgress(float value) {
    _progress = value;
    if (value >= 1 && !endReached) {
        // Latched before the event, so a listener that sets 1 again does not raise it twice.
        endReached = true;
        onProgressFull.Invoke();
    }
    if (value < 1) endReached = false;
}

void FillProgressBar::ForceUpdate() {
    _currentProgress = _progress;
    if (_progress == 0) onProgressEmpty.Invoke();
}

void FillProgressBar::Update() {
    if (engine::Application::IsPlaying())
        _currentProgress = engine::SmoothDamp(_currentProgress, _progress, _smoothVelocity, _smoothTime,
                                              engine::Time::DeltaTime());
    else
        _currentProgress = _progress;
    if (_progress != _previousProgress) {
        // Stored before the events, so a target changed by a listener is reported next frame.
        _previousProgress = _progress;
        onProgress.Invoke(_progress);
        onPercentage.Invoke(PercentageText(_progress));
    }
    if (engine::Image* img = _fillImage.Get()) img->SetFillAmount(_currentProgress);
}

}  // namespace Tovani::UI

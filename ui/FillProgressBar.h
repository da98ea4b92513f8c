#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "toolkit/Events.h"

namespace Tovani::UI {

// A bar drawn by one image's fill amount, gliding toward its target progress (critically damped,
// in game time). Changes of the target are reported once per frame from Update, never from the
// setter; reaching full is reported once per rise to 1.
class FillProgressBar : public engine::Component {
public:
    float _progress = 0;        // target, fraction 0..1 (not clamped here)
    float _smoothTime = 0.25f;  // game seconds
    Events::FloatEvent onProgress;
    Events::TovaniEvent onProgressFull;
    Events::TovaniEvent onProgressEmpty;
    Events::StringEvent onPercentage;
    bool endReached = false;
    float _previousProgress = 0;
    float _currentProgress = 0;  // what the image shows
    float _smoothVelocity = 0;
    engine::Ref<engine::Image> _fillImage;

    float Progress() const { return _progress; }
    void SetProgress(float value);
    // Jumps the display to the target; a target of exactly 0 reports onProgressEmpty.
    void ForceUpdate();

    void Update() override;
};

}  // namespace Tovani::UI

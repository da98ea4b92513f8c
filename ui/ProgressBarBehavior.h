#pragma once
#include "engine/math/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/Events.h"

namespace Tovani::UI {

// A bar of four masked images (mask, border, background, fill) that sizes and colours them itself
// every frame; the fill's width glides toward the target.
class ProgressBarBehavior : public engine::Component {
public:
    float Progress = 0;
    float _smoothTime = 0.25f;
    Events::FloatEvent onProgress;
    Events::TovaniEvent onProgressFull;
    Events::StringEvent onPercentage;
    bool endReached = false;
    float _previousProgress = 0;
    float _currentProgress = 0;
    float _smoothVelocity = 0;
    engine::Color _tint{1, 0, 0, 1};
    engine::Color _background{0.5f, 0.5f, 0.5f, 1};
    engine::Color _border{1, 1, 1, 1};
    float _width = 0;  // canvas units; taken from the mask on creation
    float _height = 0;
    float _borderSize = 1;

    engine::Ref<engine::Mask> _progressMask;
    engine::Ref<engine::Image> _fillImage;
    engine::Ref<engine::Image> _borderImage;
    engine::Ref<engine::Image> _bgImage;
    engine::Ref<engine::Image> _maskImage;
    engine::Ref<engine::RectTransform> _fillRect;

    void ChangeColor(engine::Color c) { _tint = c; }
    void ForceUpdate() { _currentProgress = Progress; }

    void Awake() override;
    void Update() override;
    void OnValidate() override {}

private:
    bool ready_ = false;
};

}  // namespace Tovani::UI

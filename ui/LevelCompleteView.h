#pragma once
#include <cstdint>

#include "engine/anim/AnimationController.h"
#include "engine/core/AuthoredEvent.h"
#include "engine/core/Object.h"
#include "toolkit/TovaniButton.h"
#include "ui/AbstractView.h"

// Shown when a level is won: hands the star count to its animation controller ("Stars") and
// reports the first press on its background.
class LevelCompleteView : public AbstractView {
public:
    engine::Ref<TovaniButton> BackgroundButton;
    engine::Ref<engine::AnimationController> _animator;  // found before the first frame; may stay empty
    std::int32_t _starsCount = 0;

    engine::AuthoredEvent<>& onTap() const;
    // Takes effect the next time the view is enabled.
    void SetStars(std::int32_t startCount) { _starsCount = startCount; }

    void OnEnable() override;
    void Start() override;
};

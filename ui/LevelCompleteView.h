#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/AuthoredEvent.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/TextLabel.h"
#include "toolkit/TovaniButton.h"
#include "ui/AbstractView.h"

// Shown when a level is won: says which level, hands the star count to its animation controller
// ("Stars") and reports the first press on its background.
class LevelCompleteView : public AbstractView {
public:
    engine::Ref<TovaniButton> BackgroundButton;
    engine::Ref<engine::AnimationController> _animator;  // found before the first frame; may stay empty
    std::int32_t _starsCount = 0;
    engine::Ref<engine::TextLabel> _levelText;  // may be empty
    std::string _levelFormat = "Level {0}";

    engine::AuthoredEvent<>& onTap() const;
    // Takes effect the next time the view is enabled.
    void SetStars(std::int32_t startCount) { _starsCount = startCount; }
    // The level won, 1-based.
    void SetLevel(std::int32_t level);
    // The colours of the level won, for the confetti on the view's object (if it has one).
    void SetLevelColors(std::vector<engine::Color> colors);

    void OnEnable() override;
    void Start() override;
};

#pragma once
#include <cstdint>
#include <string>

#include "engine/core/AuthoredEvent.h"
#include "engine/core/Object.h"
#include "engine/ui/TextLabel.h"
#include "toolkit/TovaniButton.h"
#include "ui/AbstractView.h"
#include "ui/LevelFailReason.h"

// Shown when a level is lost; says why, and reports the first press on its background.
class LevelFailView : public AbstractView {
public:
    engine::Ref<TovaniButton> BackgroundButton;
    engine::Ref<engine::TextLabel> _reasonText;  // may be empty
    engine::Ref<engine::TextLabel> _levelText;   // may be empty
    std::string _levelFormat = "Level {0}";
    std::string _outOfReachText = "Too much was spilled:\nthe first star is out of reach";
    std::string _tubeEmptyText = "The tube ran empty\nbefore the first star";
    std::string _noReasonText = "Try again!";

    engine::AuthoredEvent<>& onTap() const;
    // Told before the view shows; a showing with none told says only the last text. Forgotten
    // when the view hides.
    void SetReason(LevelFailReason reason);
    LevelFailReason Reason() const { return _reason; }
    const std::string& ReasonText() const;
    // The lost level's number as the player knows it (1-based), shown on the card.
    void SetLevel(std::int32_t level);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    LevelFailReason _reason = LevelFailReason::None;
};

#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/AuthoredEvent.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"
#include "engine/ui/TextLabel.h"
#include "toolkit/TovaniButton.h"
#include "ui/AbstractView.h"
#include "ui/FillProgressBar.h"
#include "ui/TurnHint.h"

// The HUD while a level plays: start button and hint, level number, tap message, the fill bar with
// its three star marks, and the tap bar; the game's title on the run's first start screen, and the
// turning lesson of the first level. It decides nothing; the game flow and the level drive it.
class GamePlayView : public AbstractView {
public:
    engine::Ref<TovaniButton> _buttonStart;
    engine::Ref<engine::SceneObject> _startHint;
    engine::Ref<engine::TextLabel> _uiText;
    engine::Ref<engine::SceneObject> _stageRoot;
    engine::Ref<engine::SceneObject> _tapMessage;
    engine::Ref<Tovani::UI::FillProgressBar> _tapProgressBar;
    engine::Ref<Tovani::UI::FillProgressBar> _fillProgressBar;
    engine::Ref<engine::SceneObject> _firstStart;
    engine::Ref<engine::SceneObject> _secondStart;
    engine::Ref<engine::SceneObject> _thirdStart;
    float _initialStarPosition = 0;  // local x of a mark for a threshold of 0
    float _finalStarPosition = 0;    // ... and of 1
    engine::AuthoredEvent<> FirstStarTriggered;
    engine::AuthoredEvent<> SecondStarTriggered;
    engine::AuthoredEvent<> ThirdStarTriggered;
    float _firstStartProgress = 0;
    float _secondStartProgress = 0;
    float _thirdStartProgress = 0;
    bool _firstStartTriggered = false;
    bool _secondStartTriggered = false;
    bool _thirdStartTriggered = false;
    // Optional parts: each call on a missing one does nothing.
    engine::Ref<engine::SceneObject> _title;  // shown with the start hint, the first time only
    engine::Ref<TurnHint> _turnHint;
    bool _titleShown = false;
    // Shown and hidden with the start button: the start screen's sound and settings buttons.
    std::vector<engine::Ref<engine::SceneObject>> _startControls;

    // The start button's pointer-down event.
    engine::AuthoredEvent<>& onTap() const;

    void SetFirstStarThreshold(float value);
    void SetSecondStarThreshold(float value);
    void SetThirdStarThreshold(float value);
    void ShowHint();
    void HideHint();
    void SetLevel(std::int32_t level);
    void HideLevelNumber();
    void ShowTapMessage();
    void HideTapMessage();
    void ShowTapProgress();
    void TapProgress(float shakeAmount);
    void HideTapProgress();
    void ShowFillProgress();
    void FillProgress(float fill);
    void HideFillProgress();
    // The finger that shows how to turn the tube about `worldPivot`.
    void ShowTurnHint(engine::Vector3 worldPivot);
    void HideTurnHint();

    void OnEnable() override;

private:
    void OnProgress(float value);
    float CalculateStarPosition(float threshold) const;
    void PlaceStar(const engine::Ref<engine::SceneObject>& star, const char* field, float threshold);
    // Clears the latches and puts every mark back to unreached.
    void ReArmStars();
    // Latches a reached star: its event, its mark lit, its log line.
    void ReachStar(bool& latch, engine::AuthoredEvent<>& event, const engine::Ref<engine::SceneObject>& mark,
                   const char* line);
};

/*
 * Runs the in-game screen: the start hint, level number, tap bar, and the fill bar with its three
 * star marks. Callers push values in through the setters and the Show/Hide pairs, and taps go out
 * through the start button's event. Fill values travel through the bar: FillProgress sets its
 * target, the bar's Update reports the change, and OnProgress compares it with the thresholds and
 * fires each star once. ShowFillProgress must run before stars can be reached, since it attaches
 * that listener, and HideFillProgress detaches it.
 */
#include "ui/GamePlayView.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/core/NumberText.h"
#include "engine/ui/RectTransform.h"
#include "ui/StarMark.h"
#include "ui/ViewRefs.h"

using ui_detail::Require;

namespace {
constexpr const char* kView = "GamePlayView";
}

// This is the start button's own press event, so it fires when the pointer goes down, not on
// release, and listeners added here live on the button.
engine::AuthoredEvent<>& GamePlayView::onTap() const {
    return Require(_buttonStart, kView, "_buttonStart").onPointerDown;
}

// Linear between the two end positions, with the threshold held to 0..1. With ends at -300 and
// 300, a threshold of 0.75 gives -300 + 600 * 0.75 = 150.
float GamePlayView::CalculateStarPosition(float threshold) const {
    return _initialStarPosition +
           (_finalStarPosition - _initialStarPosition) * engine::Mathf::Clamp01(threshold);
}

void GamePlayView::PlaceStar(const engine::Ref<engine::SceneObject>& star, const char* field,
                             float threshold) {
    engine::Transform& t = Require(star, kView, field).transform();
    // A mark never shown has not laid itself out from its authored anchored position yet, and
    // would take that over this move when it first does.
    if (const auto* rect = dynamic_cast<const engine::RectTransform*>(&t)) rect->SyncLocalPosition();
    engine::Vector3 p = t.LocalPosition();
    // Only x follows the threshold; the authored height and depth are kept.
    t.SetLocalPosition({CalculateStarPosition(threshold), p.y, p.z});
}

void GamePlayView::SetFirstStarThreshold(float value) {
    // Stored as given, while the mark's position is clamped. A value above 1 puts the mark at the
    // end, but FillProgress cannot reach it because it clamps the fill to 1.
    _firstStartProgress = value;
    PlaceStar(_firstStart, "_firstStart", value);
}

void GamePlayView::SetSecondStarThreshold(float value) {
    _secondStartProgress = value;
    PlaceStar(_secondStart, "_secondStart", value);
}

void GamePlayView::SetThirdStarThreshold(float value) {
    _thirdStartProgress = value;
    PlaceStar(_thirdStart, "_thirdStart", value);
}

void GamePlayView::ShowHint() {
    Require(_buttonStart, kView, "_buttonStart").sceneObject().SetActive(true);
    Require(_startHint, kView, "_startHint").SetActive(true);
    for (const auto& control : _startControls)
        if (engine::SceneObject* o = control.Get()) o->SetActive(true);
    // The game introduces itself once a run, on the first screen the player sees.
    if (engine::SceneObject* title = _title.Get(); title && !_titleShown) {
        title->SetActive(true);
        _titleShown = true;
    }
}

void GamePlayView::HideHint() {
    Require(_buttonStart, kView, "_buttonStart").sceneObject().SetActive(false);
    Require(_startHint, kView, "_startHint").SetActive(false);
    Require(_tapMessage, kView, "_tapMessage").SetActive(false);
    for (const auto& control : _startControls)
        if (engine::SceneObject* o = control.Get()) o->SetActive(false);
    // The title's shown flag stays set, so a later ShowHint brings back the hint but not the
    // title.
    if (engine::SceneObject* title = _title.Get()) title->SetActive(false);
}

void GamePlayView::SetLevel(std::int32_t level) {
    engine::TextLabel& label = Require(_uiText, kView, "_uiText");
    label.sceneObject().SetActive(true);
    Require(_stageRoot, kView, "_stageRoot").SetActive(true);
    label.SetText(engine::Format("Level {0}", engine::ToText(level)));
}

void GamePlayView::HideLevelNumber() {
    Require(_stageRoot, kView, "_stageRoot").SetActive(false);
    Require(_uiText, kView, "_uiText").sceneObject().SetActive(false);
}

void GamePlayView::ShowTapMessage() {
    Require(_tapMessage, kView, "_tapMessage").SetActive(true);
}
void GamePlayView::HideTapMessage() {
    Require(_tapMessage, kView, "_tapMessage").SetActive(false);
}

void GamePlayView::ShowTapProgress() {
    auto& bar = Require(_tapProgressBar, kView, "_tapProgressBar");
    bar.sceneObject().SetActive(true);
    bar.SetProgress(0);
    // Must follow SetProgress: it copies the target to the display, so the bar opens empty instead
    // of gliding down from its last value.
    bar.ForceUpdate();
}

void GamePlayView::TapProgress(float shakeAmount) {
    Require(_tapProgressBar, kView, "_tapProgressBar").SetProgress(engine::Mathf::Clamp01(shakeAmount));
}

void GamePlayView::HideTapProgress() {
    Require(_tapProgressBar, kView, "_tapProgressBar").sceneObject().SetActive(false);
    Hidden.Invoke();
}

// Clears the latches and unlights the marks together, so that each star can be reached again. A
// missing mark or one without a StarMark is skipped.
void GamePlayView::ReArmStars() {
    _firstStartTriggered = _secondStartTriggered = _thirdStartTriggered = false;
    for (const auto* mark : {&_firstStart, &_secondStart, &_thirdStart})
        if (engine::SceneObject* o = mark->Get())
            if (auto* m = o->GetComponent<StarMark>()) m->Unlight();
}

// The latch is the caller's own flag, passed by reference. The event and the latch do not depend
// on the mark, so a star still counts when its mark is missing.
void GamePlayView::ReachStar(bool& latch, engine::AuthoredEvent<>& event,
                             const engine::Ref<engine::SceneObject>& mark, const char* line) {
    event.Invoke();
    latch = true;
    if (engine::SceneObject* o = mark.Get())
        if (auto* m = o->GetComponent<StarMark>()) m->Light();
    engine::Log::Info(line);
}

void GamePlayView::ShowTurnHint(engine::Vector3 worldPivot) {
    if (TurnHint* hint = _turnHint.Get()) hint->Show(worldPivot);
}

void GamePlayView::HideTurnHint() {
    if (TurnHint* hint = _turnHint.Get()) hint->Hide();
}

void GamePlayView::ShowFillProgress() {
    ReArmStars();
    auto& bar = Require(_fillProgressBar, kView, "_fillProgressBar");
    bar.sceneObject().SetActive(true);
    // The listener is stored in the bar and may outlive this view, so it holds a reference it can
    // test instead of a bare this.
    engine::Ref<GamePlayView> self(this);
    bar.onProgress.AddListener([self](float value) {
        if (self) self->OnProgress(value);
    });
}

void GamePlayView::FillProgress(float fill) {
    Require(_fillProgressBar, kView, "_fillProgressBar").SetProgress(engine::Mathf::Clamp01(fill));
}

void GamePlayView::HideFillProgress() {
    auto& bar = Require(_fillProgressBar, kView, "_fillProgressBar");
    bar.sceneObject().SetActive(false);
    bar.SetProgress(0);
    bar.ForceUpdate();
    // Pairs with the AddListener in ShowFillProgress, so repeated showings do not pile up
    // listeners. It clears the whole event, including listeners added by others.
    bar.onProgress.RemoveAllListeners();
}

void GamePlayView::OnProgress(float) {
    // Reads the bar's target, not the gliding display. The three checks are independent: with
    // thresholds 0.3, 0.6 and 0.95, a jump to 0.9 reaches the first two stars in one call. A later
    // fall in progress unlights nothing.
    const float progress = Require(_fillProgressBar, kView, "_fillProgressBar").Progress();
    if (progress >= _firstStartProgress && !_firstStartTriggered)
        ReachStar(_firstStartTriggered, FirstStarTriggered, _firstStart, "Reached First Start!");
    if (progress >= _secondStartProgress && !_secondStartTriggered)
        ReachStar(_secondStartTriggered, SecondStarTriggered, _secondStart, "Reached Second Start!");
    if (progress >= _thirdStartProgress && !_thirdStartTriggered)
        ReachStar(_thirdStartTriggered, ThirdStarTriggered, _thirdStart, "Reached Third Start!");
}

void GamePlayView::OnEnable() {
    Require(_tapProgressBar, kView, "_tapProgressBar").SetProgress(0);
    ReArmStars();
}

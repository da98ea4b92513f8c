/*
 * Binds the UI components to the engine's type registry, so that their members can be reached by
 * string. RegisterViewTypes takes the global registry, opens a builder for each component class
 * and chains pairs of a name and a member pointer onto it. View classes first pass their builder
 * through AddViewFields for the entries they share, then chain their own. The compiler checks the
 * member pointers but not the strings, so a changed string still builds while no longer matching
 * whatever was authored with the old one.
 */
#include "ui/ViewTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "ui/AbstractView.h"
#include "ui/Confetti.h"
#include "ui/CoverView.h"
#include "ui/FillProgressBar.h"
#include "ui/GamePlayView.h"
#include "ui/LevelCompleteView.h"
#include "ui/LevelFailView.h"
#include "ui/LevelTopView.h"
#include "ui/ProgressBarBehavior.h"
#include "ui/RadialDisplay.h"
#include "ui/SettingsSwitch.h"
#include "ui/SettingsView.h"
#include "ui/SoundButton.h"
#include "ui/StarMark.h"
#include "ui/TurnHint.h"
#include "ui/UISystem.h"

namespace {
// Adds the members common to the views and hands the builder back, so the caller can go on
// chaining the derived class's own entries. The member pointers are formed on AbstractView, so T
// has to be that class or one derived from it.
template <class T>
engine::TypeBuilder<T>& AddViewFields(engine::TypeBuilder<T>& b) {
    // Show is overloaded, so each cast picks one signature where the bare name would be ambiguous.
    // The overload taking a bool goes under its own string, SetShown, which keeps the two apart by
    // name.
    return b.Field("Shown", &AbstractView::Shown)
        .Field("Hidden", &AbstractView::Hidden)
        .Method("Show", static_cast<void (AbstractView::*)()>(&AbstractView::Show))
        .Method("Hide", &AbstractView::Hide)
        .Method("SetShown", static_cast<void (AbstractView::*)(bool)>(&AbstractView::Show));
}
}  // namespace

// A new view needs its header included above, a Component call with its class and string, and a
// pass through AddViewFields before its own entries; without that pass it has no shared ones such
// as Shown and Hide.
void RegisterViewTypes() {
    using Tovani::UI::FillProgressBar;
    using Tovani::UI::ProgressBarBehavior;
    // Taken by reference so that the entries land in the shared registry and not in a local copy.
    engine::TypeRegistry& r = engine::TypeRegistry::Global();

    // Only the canvas reference is registered. The map of views is private run-time state keyed by
    // C++ type, so the strings used below play no part in UISystem::Get.
    r.Component<UISystem>("UISystem").Field("_uiCanvas", &UISystem::_uiCanvas);

    // The builder is kept in a named variable because AddViewFields takes a non-const lvalue
    // reference, which a temporary cannot bind to. The other views follow the same pattern.
    auto view = r.Component<AbstractView>("AbstractView");
    AddViewFields(view);

    auto hud = r.Component<GamePlayView>("GamePlayView");
    // ShowHint and HideHint are registered as a pair, but for the turn hint only HideTurnHint is,
    // so through these entries an event can dismiss that hint and not bring it up.
    AddViewFields(hud)
        .Field("_buttonStart", &GamePlayView::_buttonStart)
        .Field("_startHint", &GamePlayView::_startHint)
        .Field("_uiText", &GamePlayView::_uiText)
        .Field("_stageRoot", &GamePlayView::_stageRoot)
        .Field("_tapMessage", &GamePlayView::_tapMessage)
        .Field("_tapProgressBar", &GamePlayView::_tapProgressBar)
        .Field("_fillProgressBar", &GamePlayView::_fillProgressBar)
        .Field("_firstStart", &GamePlayView::_firstStart)
        .Field("_secondStart", &GamePlayView::_secondStart)
        .Field("_thirdStart", &GamePlayView::_thirdStart)
        .Field("_initialStarPosition", &GamePlayView::_initialStarPosition)
        .Field("_finalStarPosition", &GamePlayView::_finalStarPosition)
        .Field("FirstStarTriggered", &GamePlayView::FirstStarTriggered)
        .Field("SecondStarTriggered", &GamePlayView::SecondStarTriggered)
        .Field("ThirdStarTriggered", &GamePlayView::ThirdStarTriggered)
        .Field("_title", &GamePlayView::_title)
        .Field("_turnHint", &GamePlayView::_turnHint)
        .Field("_startControls", &GamePlayView::_startControls)
        .Method("SetFirstStarThreshold", &GamePlayView::SetFirstStarThreshold)
        .Method("SetSecondStarThreshold", &GamePlayView::SetSecondStarThreshold)
        .Method("SetThirdStarThreshold", &GamePlayView::SetThirdStarThreshold)
        .Method("ShowHint", &GamePlayView::ShowHint)
        .Method("HideHint", &GamePlayView::HideHint)
        .Method("SetLevel", &GamePlayView::SetLevel)
        .Method("HideLevelNumber", &GamePlayView::HideLevelNumber)
        .Method("ShowTapMessage", &GamePlayView::ShowTapMessage)
        .Method("HideTapMessage", &GamePlayView::HideTapMessage)
        .Method("ShowTapProgress", &GamePlayView::ShowTapProgress)
        .Method("TapProgress", &GamePlayView::TapProgress)
        .Method("HideTapProgress", &GamePlayView::HideTapProgress)
        .Method("ShowFillProgress", &GamePlayView::ShowFillProgress)
        .Method("FillProgress", &GamePlayView::FillProgress)
        .Method("HideFillProgress", &GamePlayView::HideFillProgress)
        .Method("HideTurnHint", &GamePlayView::HideTurnHint);

    auto win = r.Component<LevelCompleteView>("LevelCompleteView");
    // BackgroundButton, _levelFormat and SetLevel come up again under LevelFailView: strings are
    // given per builder, so two classes can use the same one.
    AddViewFields(win)
        .Field("BackgroundButton", &LevelCompleteView::BackgroundButton)
        .Field("_levelText", &LevelCompleteView::_levelText)
        .Field("_levelFormat", &LevelCompleteView::_levelFormat)
        .Method("SetStars", &LevelCompleteView::SetStars)
        .Method("SetLevel", &LevelCompleteView::SetLevel);
    auto fail = r.Component<LevelFailView>("LevelFailView");
    AddViewFields(fail)
        .Field("BackgroundButton", &LevelFailView::BackgroundButton)
        .Field("_reasonText", &LevelFailView::_reasonText)
        .Field("_levelText", &LevelFailView::_levelText)
        .Field("_levelFormat", &LevelFailView::_levelFormat)
        .Method("SetLevel", &LevelFailView::SetLevel)
        .Field("_outOfReachText", &LevelFailView::_outOfReachText)
        .Field("_tubeEmptyText", &LevelFailView::_tubeEmptyText)
        .Field("_noReasonText", &LevelFailView::_noReasonText);
    auto top = r.Component<LevelTopView>("LevelTopView");
    AddViewFields(top).Field("_level", &LevelTopView::_level).Method("SetLevel", &LevelTopView::SetLevel);
    auto cover = r.Component<CoverView>("CoverView");
    // CoverView has no entries beyond the shared ones, so the returned reference is left unused.
    AddViewFields(cover);
    auto settings = r.Component<SettingsView>("SettingsView");
    AddViewFields(settings)
        .Field("_sound", &SettingsView::_sound)
        .Field("_music", &SettingsView::_music)
        .Field("_haptics", &SettingsView::_haptics)
        .Field("_colorBlind", &SettingsView::_colorBlind)
        .Field("_volume", &SettingsView::_volume)
        .Field("_musicVolume", &SettingsView::_musicVolume)
        .Field("_closeButton", &SettingsView::_closeButton)
        .Method("ToggleSound", &SettingsView::ToggleSound)
        .Method("ToggleMusic", &SettingsView::ToggleMusic)
        .Method("ToggleHaptics", &SettingsView::ToggleHaptics)
        .Method("ToggleColorBlind", &SettingsView::ToggleColorBlind)
        .Method("VolumeDown", &SettingsView::VolumeDown)
        .Method("VolumeUp", &SettingsView::VolumeUp)
        .Method("MusicDown", &SettingsView::MusicDown)
        .Method("MusicUp", &SettingsView::MusicUp)
        .Method("Close", &SettingsView::Close);
    r.Component<SettingsSwitch>("SettingsSwitch")
        .Field("_track", &SettingsSwitch::_track)
        .Field("_knob", &SettingsSwitch::_knob)
        .Field("_onColor", &SettingsSwitch::_onColor)
        .Field("_offColor", &SettingsSwitch::_offColor)
        .Field("_travel", &SettingsSwitch::_travel)
        .Field("_slideTime", &SettingsSwitch::_slideTime);
    r.Component<SoundButton>("SoundButton")
        .Field("_icon", &SoundButton::_icon)
        .Field("_onSprite", &SoundButton::_onSprite)
        .Field("_offSprite", &SoundButton::_offSprite)
        .Method("Toggle", &SoundButton::Toggle);

    // This class and ProgressBarBehavior live in Tovani::UI. The using-declarations above let them
    // be named like the rest, and their registered strings leave the namespace out.
    r.Component<FillProgressBar>("FillProgressBar")
        .Field("_progress", &FillProgressBar::_progress)
        .Field("_smoothTime", &FillProgressBar::_smoothTime)
        .Field("onProgress", &FillProgressBar::onProgress)
        .Field("onProgressFull", &FillProgressBar::onProgressFull)
        .Field("onProgressEmpty", &FillProgressBar::onProgressEmpty)
        .Field("onPercentage", &FillProgressBar::onPercentage)
        .Field("_fillImage", &FillProgressBar::_fillImage)
        .Method("SetProgress", &FillProgressBar::SetProgress)
        .Method("ForceUpdate", &FillProgressBar::ForceUpdate);
    // The names do not line up with FillProgressBar's: the value is Progress here and _progress
    // there, and neither SetProgress nor onProgressEmpty is registered for this class. Authored
    // entries for one bar therefore do not all fit the other.
    r.Component<ProgressBarBehavior>("ProgressBarBehavior")
        .Field("Progress", &ProgressBarBehavior::Progress)
        .Field("_smoothTime", &ProgressBarBehavior::_smoothTime)
        .Field("onProgress", &ProgressBarBehavior::onProgress)
        .Field("onProgressFull", &ProgressBarBehavior::onProgressFull)
        .Field("onPercentage", &ProgressBarBehavior::onPercentage)
        .Field("_tint", &ProgressBarBehavior::_tint)
        .Field("_background", &ProgressBarBehavior::_background)
        .Field("_border", &ProgressBarBehavior::_border)
        .Field("_width", &ProgressBarBehavior::_width)
        .Field("_height", &ProgressBarBehavior::_height)
        .Field("_borderSize", &ProgressBarBehavior::_borderSize)
        .Method("ChangeColor", &ProgressBarBehavior::ChangeColor)
        .Method("ForceUpdate", &ProgressBarBehavior::ForceUpdate);
    // lit_ and sparkleAge_ are private, so no member pointer to them can be formed here; by name,
    // the lit state changes only through Light and Unlight.
    r.Component<StarMark>("StarMark")
        .Field("_image", &StarMark::_image)
        .Field("_unlitSprite", &StarMark::_unlitSprite)
        .Field("_litSprite", &StarMark::_litSprite)
        .Field("_sparkle", &StarMark::_sparkle)
        .Field("_sparkleTime", &StarMark::_sparkleTime)
        .Field("_sparkleScale", &StarMark::_sparkleScale)
        .Method("Light", &StarMark::Light)
        .Method("Unlight", &StarMark::Unlight);
    // The three times add up to one round of PoseAt, 2.5 game seconds with the header's defaults,
    // so authoring any one of them also changes how often the gesture repeats. Show, which needs a
    // world position, is left to C++ callers.
    r.Component<TurnHint>("TurnHint")
        .Field("_finger", &TurnHint::_finger)
        .Field("_radius", &TurnHint::_radius)
        .Field("_startAngle", &TurnHint::_startAngle)
        .Field("_sweep", &TurnHint::_sweep)
        .Field("_traceTime", &TurnHint::_traceTime)
        .Field("_holdTime", &TurnHint::_holdTime)
        .Field("_restTime", &TurnHint::_restTime)
        .Method("Hide", &TurnHint::Hide);
    r.Component<Confetti>("Confetti")
        .Field("_quads", &Confetti::_quads)
        .Field("_origins", &Confetti::_origins)
        .Field("_piecesPerBurst", &Confetti::_piecesPerBurst)
        .Field("_lifetime", &Confetti::_lifetime)
        .Field("_speed", &Confetti::_speed)
        .Field("_spread", &Confetti::_spread)
        .Field("_gravity", &Confetti::_gravity)
        .Field("_drag", &Confetti::_drag)
        .Field("_size", &Confetti::_size)
        .Method("Burst", &Confetti::Burst);
    // No methods are registered for this class, so through the registry its state is reached only
    // as the field named on.
    r.Component<RadialDisplay>("RadialDisplay")
        .Field("on", &RadialDisplay::on)
        .Field("_onImage", &RadialDisplay::_onImage);
}

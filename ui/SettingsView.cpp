/*
 * Turns the panel's buttons into changes to Audio and PlayerSettings, then shows the result. The
 * panel stores no setting itself: each operation changes the owner's value and Refresh reads them
 * all back, as Update does every frame, so the display cannot drift from the real state.
 */
#include "ui/SettingsView.h"

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "ui/PlayerSettings.h"

using engine::Audio;

void SettingsView::ToggleSound() {
    Audio::ToggleMute();
    Refresh();
}

void SettingsView::ToggleMusic() {
    Audio::SetMusicMuted(!Audio::IsMusicMuted());
    Refresh();
}

void SettingsView::ToggleHaptics() {
    PlayerSettings::SetHaptics(!PlayerSettings::Current().haptics);
    Refresh();
}

void SettingsView::ToggleColorBlind() {
    PlayerSettings::SetColorBlind(!PlayerSettings::Current().colorBlind);
    Refresh();
}

void SettingsView::VolumeDown() {
    // The bar is filled from the volume Audio reports after the step, not worked out from the step
    // here.
    Audio::StepVolume(-1);
    Refresh();
}

void SettingsView::VolumeUp() {
    Audio::StepVolume(1);
    Refresh();
}

void SettingsView::MusicDown() {
    Audio::StepMusicVolume(-1);
    Refresh();
}

void SettingsView::MusicUp() {
    Audio::StepMusicVolume(1);
    Refresh();
}

void SettingsView::Refresh() {
    const PlayerSettings& settings = PlayerSettings::Current();
    // Audio tells whether it is muted while the switch shows sound as on, hence the negation.
    // Repeating SetOn every frame does not restart a slide on a shown switch, because it leaves
    // the knob's progress alone.
    if (SettingsSwitch* s = _sound.Get()) s->SetOn(!Audio::IsMuted());
    if (SettingsSwitch* s = _music.Get()) s->SetOn(!Audio::IsMusicMuted());
    if (SettingsSwitch* s = _haptics.Get()) s->SetOn(settings.haptics);
    if (SettingsSwitch* s = _colorBlind.Get()) s->SetOn(settings.colorBlind);
    if (engine::Image* bar = _volume.Get()) bar->SetFillAmount(Audio::MasterVolume());
    if (engine::Image* bar = _musicVolume.Get()) bar->SetFillAmount(Audio::MusicVolume());
}

void SettingsView::OnEnable() {
    Refresh();
    if (engine::Button* close = _closeButton.Get()) close->Select();
}

void SettingsView::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        Hide();
        // Once hidden there is nothing to refresh; OnEnable does so at the next showing.
        return;
    }
    Refresh();
}

#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/AbstractView.h"
#include "ui/SettingsSwitch.h"

// The small settings panel, opened from the gear beside the sound button: sound and music on or off
// with their volumes, haptics, and the colour-blind colour tables. Each row's button calls one of
// its operations; what it shows follows the settings every frame, so the M and volume keys show
// here too. It covers the screen with its dim, and its PointerCapture keeps every press on it from
// the game behind (nor does the start button or a card see it). Escape or Done closes it.
class SettingsView : public AbstractView {
public:
    engine::Ref<SettingsSwitch> _sound;
    engine::Ref<SettingsSwitch> _music;
    engine::Ref<SettingsSwitch> _haptics;
    engine::Ref<SettingsSwitch> _colorBlind;
    engine::Ref<engine::Image> _volume;        // filled horizontally to the master volume
    engine::Ref<engine::Image> _musicVolume;   // ... and to the music's
    engine::Ref<engine::Button> _closeButton;  // the keyboard's and controller's press goes here first

    void ToggleSound();
    void ToggleMusic();
    void ToggleHaptics();
    void ToggleColorBlind();
    void VolumeDown();
    void VolumeUp();
    void MusicDown();
    void MusicUp();
    void Close() { Hide(); }

    // What it shows, from the settings now.
    void Refresh();

    void OnEnable() override;
    void Update() override;
};

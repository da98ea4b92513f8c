/*
 * Shows and toggles Audio's mute, reading the state afresh each time instead of storing it.
 */
#include "ui/SoundButton.h"

#include "engine/audio/Audio.h"

void SoundButton::Toggle() {
    engine::Audio::ToggleMute();
    Refresh();
}

void SoundButton::Refresh() {
    if (engine::Image* icon = _icon.Get()) icon->sprite = engine::Audio::IsMuted() ? _offSprite : _onSprite;
}

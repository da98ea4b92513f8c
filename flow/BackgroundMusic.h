#pragma once
#include <string>

#include "engine/audio/Voice.h"
#include "engine/core/Component.h"

// The run's music: a loop on the mix's music group, which sits under the effects (they duck it)
// and has its own volume and switch. It plays while its object is active, for the whole run when
// that object is the main scene's.
class BackgroundMusic : public engine::Component {
public:
    std::string sound = "Music";
    float volume = 0.5f;
    float fadeInSeconds = 1;  // out of the silence at the start
    float fadeOutSeconds = 0.5f;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Voice voice_;
};

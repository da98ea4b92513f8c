#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

// A star mark on the fill bar: an empty socket until its star is reached, then the gold star with
// a sparkle that grows and fades. The HUD lights and unlights it with its star's latch.
class StarMark : public engine::Component {
public:
    engine::Ref<engine::Image> _image;  // the mark's picture; its own Image when not set
    std::string _unlitSprite = "StarMarkSlot";
    std::string _litSprite = "StarMark";
    engine::Ref<engine::Image> _sparkle;  // may be empty
    float _sparkleTime = 0.6f;            // game seconds
    float _sparkleScale = 2.4f;           // its scale at the end of the sparkle

    bool IsLit() const { return lit_; }
    // Reached: the gold star, and the sparkle from the start.
    void Light();
    // Not reached (yet): the socket, no sparkle.
    void Unlight();
    bool Sparkling() const { return sparkleAge_ >= 0; }

    void Awake() override;
    void Update() override;

private:
    engine::Image* Picture();
    void ShowSparkle(float age);

    bool lit_ = false;
    float sparkleAge_ = -1;  // game seconds into the sparkle; negative when none plays
};

#pragma once
#include <string>

#include "engine/core/Component.h"

class CupBehavior;

// What a reaction variant does on top of its rising liquid: the foam, the droplets, the bubbles,
// a short shake of the view and its sound, for a second or two. It is an object template (the
// resource "<variant>FX", e.g. "ReactionRiseFX") that the reaction object makes beside itself
// when it reacts, so it moves with the cup. Authored for a cup whose liquid is `referenceWidth`
// wide and `referenceHeight` high, it is fitted to its cup when it starts: the holders of its
// parts (its children) are stretched to the cup's liquid, the parts' colours (CupTint) taken from it.
class ReactionEffect : public engine::Component {
public:
    float referenceWidth = 2.36f, referenceHeight = 2.22f;  // metres: the cup it is drawn for
    std::string sound;                                      // played as it starts, if set
    float volume = 0.8f;
    float shake = 0;                 // metres the view shakes at first
    float shakeSeconds = 0.4f;
    float lifetime = 2.5f;           // game seconds until it is gone; 0 or less: until its level goes

    void Start() override;

    // The cup's liquid as the effect sees it, in the space of the reaction object's parent.
    struct Liquid {
        float width = 0, top = 0;
    };
    static Liquid Measure(const CupBehavior& cup);

private:
    void Fit(Liquid liquid);
};

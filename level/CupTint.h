#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

// A part of a reaction effect drawn in the cup's liquid colour: its sprite, or its particles from
// birth to death, take the cup's colour brought `toWhite` of the way to white (foam is paler than
// the liquid it rises from), keeping their authored alpha. The effect applies it when it starts.
class CupTint : public engine::Component {
public:
    float toWhite = 0;  // 0: the liquid's colour; 1: white

    void Apply(engine::Color cup);
};

#pragma once
#include <optional>

#include "engine/core/AnimationCurve.h"

namespace Tovani::WeightedRandom {

// A random pick in [min, max] shaped by an authored curve used as an inverse distribution: where the
// curve is flat many draws land on the same output, where it is steep outputs spread thin.
class WeightedRandom {
public:
    std::optional<engine::AnimationCurve> weightCurve;  // evaluated over [0, 1]
    float min = 0;
    float max = 1;

    // Draws from engine::Random. Throws engine::NullReferenceException without a weightCurve (the
    // draw is taken all the same, as the pick would have).
    float Get() const;
};

}  // namespace Tovani::WeightedRandom

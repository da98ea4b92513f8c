/*
 * Draws a uniform number, bends it through the curve and scales the result to the configured
 * range.
 */
#include "toolkit/WeightedRandom.h"

#include "engine/core/Exceptions.h"
#include "engine/core/Random.h"
#include "toolkit/Extensions.h"

namespace Tovani::WeightedRandom {

float WeightedRandom::Get() const {
    float r = engine::Random::Value();
    if (!weightCurve) throw engine::NullReferenceException("WeightedRandom has no weightCurve to pick with.");
    float y = weightCurve->Evaluate(r);
    // With min 10 and max 20, a curve value of 0.25 gives 12.5.
    return Extensions::Extension::Remap(y, 0, 1, min, max, true);
}

}  // namespace Tovani::WeightedRandom

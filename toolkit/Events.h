#pragma once
#include <cstdint>
#include <string>

#include "engine/core/AuthoredEvent.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Tovani {

// Authored events that carry one value of a fixed type (none for TovaniEvent). They are the
// platform's authored event itself, so authored data and code wire them like any other.
class Events {
public:
    using IntEvent = engine::AuthoredEvent<std::int32_t>;
    using FloatEvent = engine::AuthoredEvent<float>;
    using DoubleEvent = engine::AuthoredEvent<double>;
    using StringEvent = engine::AuthoredEvent<std::string>;
    using BoolEvent = engine::AuthoredEvent<bool>;
    using Vector3Event = engine::AuthoredEvent<engine::Vector3>;
    using Vector2Event = engine::AuthoredEvent<engine::Vector2>;
    using TovaniEvent = engine::AuthoredEvent<>;
};

}  // namespace Tovani

#pragma once
#include <cstdint>

namespace engine::detail {

// The clock's values, written by the runtime, read through engine::Time.
struct TimeState {
    double time = 0;          // game seconds
    double unscaledTime = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float smoothDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

TimeState& Clock();

}  // namespace engine::detail

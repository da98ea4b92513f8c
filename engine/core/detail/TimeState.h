#pragma once
#include <cstdint>

namespace engine::detail {

// The clock's values: each runtime owns one, writes it as frames pass, and engine::Time reads the
// current runtime's.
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

// The current runtime's clock. Without a runtime: a clock standing at zero whose changes are
// dropped, so that nothing outlives a run.
TimeState& Clock();

}  // namespace engine::detail

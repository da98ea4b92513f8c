#pragma once
#include "engine/core/AuthoredEvent.h"
#include "engine/input/KeyCode.h"
#include "toolkit/ButtonType.h"

namespace Tovani {

// One key to watch, when it counts, and what to raise.
struct ButtonEventPair {
    engine::KeyCode button = engine::KeyCode::None;
    ButtonType type = ButtonType::Down;
    engine::AuthoredEvent<> onEvent;
};

}  // namespace Tovani

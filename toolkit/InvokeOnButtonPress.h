#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "toolkit/ButtonEventPair.h"

namespace Tovani {

// Raises authored events when keys go down, are held or go up; entries are tested in order.
class InvokeOnButtonPress : public engine::Component {
public:
    std::vector<ButtonEventPair> actions;

    void Update() override;
};

}  // namespace Tovani

#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

// Shows its "on" image exactly while `on` is set.
class RadialDisplay : public engine::Component {
public:
    bool on = false;
    engine::Ref<engine::Image> _onImage;

    void Update() override;
};

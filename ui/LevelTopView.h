/*
 * A view with one label, rewritten by each SetLevel call.
 */
#pragma once
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/ui/TextLabel.h"
#include "ui/AbstractView.h"

// The upper-case level caption.
class LevelTopView : public AbstractView {
public:
    // Must be set before SetLevel runs.
    engine::Ref<engine::TextLabel> _level;

    void SetLevel(std::int32_t i);
};

#pragma once
#include "engine/core/AuthoredEvent.h"
#include "engine/core/Object.h"
#include "toolkit/TovaniButton.h"
#include "ui/AbstractView.h"

// Shown when a level is lost; reports the first press on its background.
class LevelFailView : public AbstractView {
public:
    engine::Ref<TovaniButton> BackgroundButton;

    engine::AuthoredEvent<>& onTap() const;

    void OnEnable() override;
    void Start() override;
};

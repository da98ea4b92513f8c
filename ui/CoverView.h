#pragma once
#include "ui/AbstractView.h"

// Full-screen cover: fades in on Show, fades out on Hide and is switched off 0.5 game seconds
// later. Its object carries an animation controller with the triggers "FadeIn" and "FadeOut".
class CoverView : public AbstractView {
public:
    static constexpr float kHideDelay = 0.5f;  // game seconds; the fade-out clip must end within it

    void Show() override;
    void Hide() override;
    using AbstractView::Show;
};

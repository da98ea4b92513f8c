#pragma once
#include "engine/core/AuthoredEvent.h"
#include "engine/core/Component.h"

// Base of every view: a direct child of the UI canvas, shown and hidden by switching its object.
class AbstractView : public engine::Component {
public:
    engine::AuthoredEvent<> Shown;
    engine::AuthoredEvent<> Hidden;

    // Enabled and active in the hierarchy (an inactive canvas keeps every view hidden).
    bool IsShown() const;

    // Does nothing when already active in the hierarchy; otherwise activates, then raises Shown.
    virtual void Show();
    // Deactivates, then raises Hidden: every call, shown or not.
    virtual void Hide();
    // Goes through the virtual pair, so that overrides apply.
    void Show(bool show);
};

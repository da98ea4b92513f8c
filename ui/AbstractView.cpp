/*
 * Switches a view's object on or off and raises the matching event afterwards, so listeners see
 * the new state.
 */
#include "ui/AbstractView.h"

#include "engine/core/SceneObject.h"

bool AbstractView::IsShown() const {
    return Enabled() && sceneObject().ActiveInHierarchy();
}

void AbstractView::Show() {
    // Under an inactive parent this test stays false, so repeated calls raise Shown again.
    if (sceneObject().ActiveInHierarchy()) return;
    sceneObject().SetActive(true);
    Shown.Invoke();
}

void AbstractView::Hide() {
    sceneObject().SetActive(false);
    Hidden.Invoke();
}

void AbstractView::Show(bool show) {
    if (show)
        Show();
    else
        Hide();
}

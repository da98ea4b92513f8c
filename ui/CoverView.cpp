/*
 * Drives the cover's fades through animation triggers around the base view's switching.
 */
#include "ui/CoverView.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Exceptions.h"
#include "engine/core/SceneObject.h"
#include "toolkit/CoroutineExtension.h"

namespace {
engine::AnimationController& Animator(const CoverView& cover) {
    // Looked up on each call rather than cached; a missing controller throws with the object's
    // name.
    auto* a = cover.GetComponent<engine::AnimationController>();
    if (!a)
        throw engine::NullReferenceException("CoverView: no animation controller on " +
                                             cover.sceneObject().Name());
    return *a;
}
}  // namespace

void CoverView::Show() {
    Animator(*this).SetTrigger("FadeIn");
    AbstractView::Show();
}

void CoverView::Hide() {
    // An inactive cover has nothing to fade, so neither trigger nor Hidden follows.
    if (!sceneObject().ActiveInHierarchy()) return;
    Animator(*this).SetTrigger("FadeOut");
    // The qualified call reaches the base version; a plain Hide would start the fade again.
    Tovani::Coroutines::Extension::WaitSecondsToExecute(*this, kHideDelay, [this] { AbstractView::Hide(); });
}
